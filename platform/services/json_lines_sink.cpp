/*
 * Appends events as lines to a file opened by the first write, or by the next one after Close. A
 * refused path stays refused, while a failed open is retried with each event.
 */
#include "platform/services/json_lines_sink.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"

#include <cerrno>
#include <system_error>

namespace platform {

void JsonLinesSink::Write(const AnalyticsEvent& event) {
  if (refused_) return;
  if (!file_.is_open()) {
    // Looked at before opening: a FIFO opened for appending would wait for a reader.
    if (const auto what = NotADataFile(path_)) {
      refused_ = true;
      log::Warn("{}: {}; left alone, analytics events are not written this run", path_.string(),
                *what);
      return;
    }
    file_.clear();
    // Without this, ReportOnce could name an errno left by an earlier call.
    errno = 0;
    file_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
    if (!file_.is_open()) {
      ReportOnce("cannot open for appending");
      return;
    }
  }
  file_ << ToJsonLine(event) << '\n';
  // The stream buffers, so a full disk may show only in Flush or Close. Once failed, it drops
  // later lines until Close.
  if (!file_) ReportOnce("cannot write");
}

void JsonLinesSink::Flush() {
  if (!file_.is_open()) return;
  file_.flush();
  if (!file_) ReportOnce("cannot write");
}

void JsonLinesSink::Close() {
  if (!file_.is_open()) return;
  file_.close();
  if (!file_) ReportOnce("cannot write");
}

void JsonLinesSink::ReportOnce(const char* what) {
  if (reported_) return;
  reported_ = true;
  // Copied first, as building the message may change errno.
  const int error = errno;
  if (error != 0) {
    log::Error("{}: {}: {}; analytics events are dropped", path_.string(), what,
               std::generic_category().message(error));
  } else {
    log::Error("{}: {}; analytics events are dropped", path_.string(), what);
  }
}

}  // namespace platform

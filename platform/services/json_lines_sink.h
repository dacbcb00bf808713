#pragma once
// JsonLinesSink: appends each analytics event as one JSON line to a file.

#include "platform/services/analytics_sink.h"

#include <filesystem>
#include <fstream>

namespace platform {

class JsonLinesSink : public AnalyticsSink {
 public:
  explicit JsonLinesSink(std::filesystem::path path) : path_(std::move(path)) {}

  // Opens the file for appending on first use; if it cannot, logs once and drops the event.
  // Something other than a regular file of bounded size in its place (a FIFO, a directory) is
  // left alone, with one warning, and every event of the run is dropped.
  void Write(const AnalyticsEvent& event) override;
  void Flush() override;
  void Close() override;

  const std::filesystem::path& Path() const { return path_; }

 private:
  // Logs the first failure on this file only, so a broken disk does not flood the log.
  void ReportOnce(const char* what);

  std::filesystem::path path_;
  std::ofstream file_;
  bool reported_ = false;
  bool refused_ = false;
};

}  // namespace platform

#pragma once
// Analytics: initialise and progression events, handed to a sink on a background thread so the
// frame never waits for a disk or a network. By default the sink appends JSON lines to
// analytics.jsonl in the data directory. Built with KELVARRA_NO_THREADS (a page has one thread),
// each event goes to the sink at once, on the calling thread.

#include "platform/core/engine.h"
#include "platform/services/analytics_event.h"
#include "platform/services/analytics_sink.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#ifndef KELVARRA_NO_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace platform {

class Analytics : public EngineService {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";
  static constexpr size_t kDefaultQueueCapacity = 1024;

  // Appends to analytics.jsonl in `dataDir`.
  explicit Analytics(const std::filesystem::path& dataDir,
                     size_t queueCapacity = kDefaultQueueCapacity);
  // Delivers to `sink`; at most `queueCapacity` events wait for the writer at a time.
  explicit Analytics(std::unique_ptr<AnalyticsSink> sink,
                     size_t queueCapacity = kDefaultQueueCapacity);
  // Writes what is queued, flushes and closes the sink.
  ~Analytics() override;
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  void Initialise();
  // `name` names the progression, e.g. "Level 1".
  void ProgressionEvent(ProgressionStatus status, std::string_view name);

  // Blocks until every event raised so far has reached the sink and the sink is flushed.
  void Flush();
  // Flushes and closes the sink; events raised afterwards open it again.
  void OnAppQuit() override;

  // Events dropped because the queue was full.
  uint64_t DroppedEvents() const;

 private:
  void Enqueue(AnalyticsEvent event);
  // Waits until the writer has handled everything queued so far, closing the sink if asked.
  void Drain(bool close);

  std::unique_ptr<AnalyticsSink> sink_;

#ifndef KELVARRA_NO_THREADS
  void RunWriter();

  size_t capacity_ = 0;  // of queue_, set by the constructor
  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer waits on it for work
  std::condition_variable drained_;  // Drain waits on it for the writer
  std::vector<AnalyticsEvent> queue_;
  uint64_t dropped_ = 0;
  uint64_t drainsRequested_ = 0;
  uint64_t drainsDone_ = 0;
  bool closeRequested_ = false;
  bool stopping_ = false;

  std::thread writer_;  // joined by the destructor after the last drain
#endif
};

}  // namespace platform

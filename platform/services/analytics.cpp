/*
 * Stamps each event with the time it was raised and puts it in a bounded queue under a mutex; a
 * single writer thread swaps the whole queue out and delivers it to the sink with the lock
 * released. Flush and quit take a numbered drain ticket and block until the writer's done count
 * reaches it. Without threads, the same calls write to the sink directly.
 */
#include "platform/services/analytics.h"

#include "platform/core/log.h"
#include "platform/services/json_lines_sink.h"
#include "platform/services/unix_time.h"

#include <cassert>
#include <string>
#include <utility>

namespace platform {

Analytics::Analytics(const std::filesystem::path& dataDir, size_t queueCapacity)
    : Analytics(std::make_unique<JsonLinesSink>(dataDir / kFileName), queueCapacity) {}

Analytics::Analytics(std::unique_ptr<AnalyticsSink> sink, [[maybe_unused]] size_t queueCapacity)
    : sink_(std::move(sink)) {
  assert(sink_ && "Analytics: a sink is required");
  assert(queueCapacity > 0 && "Analytics: the queue needs room for at least one event");
#ifndef KELVARRA_NO_THREADS
  capacity_ = queueCapacity;
  queue_.reserve(capacity_);
  // Started last, since RunWriter reads the capacity and queue as soon as it runs.
  writer_ = std::thread([this] { RunWriter(); });
#endif
}

void Analytics::Initialise() {
  AnalyticsEvent event;
  event.timeSeconds = UnixSeconds();
  event.kind = AnalyticsEvent::Kind::Initialise;
  Enqueue(std::move(event));
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
  AnalyticsEvent event;
  event.timeSeconds = UnixSeconds();
  event.kind = AnalyticsEvent::Kind::Progression;
  event.status = status;
  event.progression = std::string(name);
  Enqueue(std::move(event));
}

void Analytics::Flush() {
  Drain(false);
}

void Analytics::OnAppQuit() {
  Drain(true);
}

#ifdef KELVARRA_NO_THREADS

Analytics::~Analytics() {
  sink_->Flush();
  sink_->Close();
}

uint64_t Analytics::DroppedEvents() const {
  return 0;
}

// One thread: the event goes to the sink at once, flushed as a background batch would be.
void Analytics::Enqueue(AnalyticsEvent event) {
  sink_->Write(event);
  sink_->Flush();
}

void Analytics::Drain(bool close) {
  sink_->Flush();
  if (close) sink_->Close();
}

#else

Analytics::~Analytics() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  // The writer delivers what is still queued and closes the sink before it returns, so the join
  // must come before the members are destroyed.
  writer_.join();
}

uint64_t Analytics::DroppedEvents() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void Analytics::Enqueue(AnalyticsEvent event) {
  bool firstDrop = false;
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= capacity_) {
      // True only when the count goes from 0 to 1; it is never reset, so the warning is logged
      // once per object.
      firstDrop = dropped_++ == 0;
    } else {
      queue_.push_back(std::move(event));
    }
  }
  if (firstDrop) {
    log::Warn("analytics: the queue of {} events is full; dropping events until it drains",
              capacity_);
    return;
  }
  wake_.notify_one();
}

void Analytics::Drain(bool close) {
  std::unique_lock lock(mutex_);
  // If callers take tickets 5 and 6 before the writer wakes, one pass sets the done count to 6 and
  // releases both.
  const uint64_t ticket = ++drainsRequested_;
  // The OR keeps a plain Flush from cancelling a close that another caller has requested.
  closeRequested_ = closeRequested_ || close;
  wake_.notify_one();
  drained_.wait(lock, [&] { return drainsDone_ >= ticket; });
}

void Analytics::RunWriter() {
  std::vector<AnalyticsEvent> batch;
  batch.reserve(capacity_);
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock,
               [&] { return stopping_ || !queue_.empty() || drainsDone_ < drainsRequested_; });
    // Taking the queue and the drain requests together means a drain covers every event raised
    // before it.
    batch.swap(queue_);
    // Copied under the lock: a drain requested during the write gets a higher ticket and causes
    // another pass.
    const uint64_t drains = drainsRequested_;
    const bool close = closeRequested_ || stopping_;
    const bool stop = stopping_;
    closeRequested_ = false;
    lock.unlock();

    for (const AnalyticsEvent& event : batch)
      sink_->Write(event);
    // Clearing keeps the capacity, so the next swap hands Enqueue an already reserved buffer.
    batch.clear();
    // Flushing every batch keeps a crash from losing more than the batch in flight; under load
    // batches grow, so the flushes stay few.
    sink_->Flush();
    if (close) sink_->Close();

    lock.lock();
    drainsDone_ = drains;
    drained_.notify_all();
    if (stop) return;
  }
}

#endif

}  // namespace platform

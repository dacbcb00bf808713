#pragma once
// AnalyticsSink: where the analytics writer thread delivers events (a file, an endpoint).
// Every call comes from that one thread, so a sink needs no locking of its own.

#include "platform/services/analytics_event.h"

namespace platform {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Write(const AnalyticsEvent& event) = 0;
  // Makes everything written so far durable (or sent).
  virtual void Flush() = 0;
  // Releases the file or connection; a later Write acquires it again.
  virtual void Close() = 0;
};

}  // namespace platform

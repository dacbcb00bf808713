#pragma once
// AnalyticsEvent: one record of the analytics stream, and its JSON line.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete" or "fail", as written in the records.
std::string_view ProgressionStatusName(ProgressionStatus status);

struct AnalyticsEvent {
  enum class Kind { Initialise, Progression };

  int64_t timeSeconds = 0;  // Unix seconds when the event was raised
  Kind kind = Kind::Initialise;
  ProgressionStatus status = ProgressionStatus::Start;  // progression events only
  std::string progression;                              // progression events only: "Level 1"
};

// The event as one line of JSON without the newline, keys in a fixed order:
// {"time":1700000000,"event":"progression","status":"start","progression":"Level 1"}.
std::string ToJsonLine(const AnalyticsEvent& event);

}  // namespace platform

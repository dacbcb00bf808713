/*
 * Builds the JSON line for an event; status and progression appear only on progression events,
 * since the other kind leaves them at their defaults.
 */
#include "platform/services/analytics_event.h"

#include <nlohmann/json.hpp>

namespace platform {

std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  // Reached only by a value outside the enumerators, each of which returns above.
  return "unknown";
}

std::string ToJsonLine(const AnalyticsEvent& event) {
  // ordered_json keeps keys in the order they are added, where plain json would sort them by name.
  nlohmann::ordered_json line;
  line["time"] = event.timeSeconds;
  switch (event.kind) {
    case AnalyticsEvent::Kind::Initialise:
      line["event"] = "initialise";
      break;
    case AnalyticsEvent::Kind::Progression:
      line["event"] = "progression";
      line["status"] = ProgressionStatusName(event.status);
      line["progression"] = event.progression;
      break;
  }
  // Replace rather than throw on a name that is not valid UTF-8.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform

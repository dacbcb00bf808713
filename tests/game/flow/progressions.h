#pragma once
// The progression events a test world has written to its analytics log.

#include "platform/services/analytics.h"
#include "platform/storage/file_io.h"
#include "tests/support/game_world.h"

#include <sstream>
#include <string>
#include <vector>

namespace kelvarra::test {

// The progression events written so far, as "status name" lines.
inline std::vector<std::string> Progressions(GameWorld& world) {
  world.engine.Service<platform::Analytics>().Flush();
  std::vector<std::string> events;
  std::istringstream lines(platform::ReadFile(world.dataDir / "analytics.jsonl").value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const auto status = line.find("\"status\":\"");
    const auto name = line.find("\"progression\":\"");
    if (status == std::string::npos || name == std::string::npos) continue;
    const auto statusEnd = line.find('"', status + 10);
    const auto nameEnd = line.find('"', name + 15);
    events.push_back(line.substr(status + 10, statusEnd - status - 10) + " " +
                     line.substr(name + 15, nameEnd - name - 15));
  }
  return events;
}

}  // namespace kelvarra::test

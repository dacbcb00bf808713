// Touches on the shipped board, as a player gives them on the screen: two taps merge, a double
// tap merges, a drag merges or moves, a tap on the ground does nothing. After each, the board the
// scene holds, the board in Save.txt and the board expected all agree.

#include "platform/storage/file_io.h"
#include "tests/app/headless/run_kelvarra.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace kelvarra::test {
namespace {

using TouchBoardRun = ScriptedRun;

// The level on each of the board's twelve platforms, 0 for none.
using Board = std::array<int, 12>;

// Platform i of the board stands at x = -3 + 2 (i mod 4), z = 2 (i div 4).
std::string Point(int platform, float height) {
  return std::to_string(-3 + 2 * (platform % 4)) + " " + std::to_string(height) + " " +
         std::to_string(2 * (platform / 4));
}
// A touch on a tower's upper part, or on a platform's top.
std::string OnTower(int platform) {
  return Point(platform, 1.2f);
}
std::string OnPlatform(int platform) {
  return Point(platform, 0.3f);
}

std::string BoardFile(const Board& board) {
  platform::Json places = platform::Json::array();
  for (size_t i = 0; i < board.size(); ++i)
    places.push_back({{"PlaceIndex", i}, {"Towerlevel", board[i] ? board[i] : -1}});
  return platform::Json{{"PlatformTower", places}}.dump();
}

// The towers standing on the board's platforms in a dump.
Board SceneBoard(const platform::Json& dump) {
  Board board{};
  for (const platform::Json& object : dump["objects"]) {
    if (!object["components"].contains("Tower")) continue;
    const std::string path = object["path"];
    const std::string prefix = "Board/Platform";
    if (path.rfind(prefix, 0) != 0) continue;
    const int number = std::stoi(path.substr(prefix.size()));
    board.at(number - 1) = object["components"]["Tower"]["TowerLevel"];
  }
  return board;
}

// The board Save.txt holds in a dump.
Board SavedBoard(const platform::Json& dump) {
  Board board{};
  const platform::Json saved = platform::Json::parse(dump["files"]["Save.txt"].get<std::string>());
  for (const platform::Json& place : saved["PlatformTower"]) {
    board.at(place["PlaceIndex"].get<size_t>()) = std::max(place["Towerlevel"].get<int>(), 0);
  }
  return board;
}

TEST_F(TouchBoardRun, EveryTouchActionLeavesTheSavedBoardAsTheSceneShowsIt) {
  const Board start{1, 1, 2, 0, 0, 3, 3, 0, 1, 1, 0, 0};
  ASSERT_TRUE(std::filesystem::create_directories(dir / "data"));
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "data" / "Save.txt", BoardFile(start)));

  // Each step waits for the towers to grow to full size (a second) before touching them.
  const struct {
    const char* name;
    std::string script;
    Board expected;
  } steps[] = {
      {"tap, tap: the first tower merges into the second",
       "tap-world " + OnTower(0) + "\ntap-world " + OnTower(1) + "\n",
       {0, 2, 2, 0, 0, 3, 3, 0, 1, 1, 0, 0}},
      {"double tap: the tower merges with the other one of its level",
       "tap-world " + OnTower(8) + "\ntap-world " + OnTower(8) + "\n",
       {0, 2, 2, 0, 0, 3, 3, 0, 2, 0, 0, 0}},
      {"drag onto a tower of the same level: merged there",
       "drag-world " + OnTower(5) + " " + OnTower(6) + " 12\n",
       {0, 2, 2, 0, 0, 0, 4, 0, 2, 0, 0, 0}},
      {"drag onto a free platform: moved there",
       "drag-world " + OnTower(2) + " " + OnPlatform(3) + " 12\n",
       {0, 2, 0, 2, 0, 0, 4, 0, 2, 0, 0, 0}},
      {"a tower, then the ground: nothing moves",
       "tap-world " + OnTower(3) + "\ntap-world 0 0 10\n",
       {0, 2, 0, 2, 0, 0, 4, 0, 2, 0, 0, 0}},
  };
  std::string script = "frames 70\n";
  for (size_t i = 0; i < std::size(steps); ++i) {
    script += steps[i].script + "frames 70\ndump DUMP/step" + std::to_string(i) + ".json\n";
  }
  Run(script, "--scene Kelvarra");

  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].name);
    const platform::Json dump = Dump("step" + std::to_string(i));
    ASSERT_TRUE(dump["files"]["Save.txt"].is_string());
    EXPECT_EQ(SceneBoard(dump), steps[i].expected);
    EXPECT_EQ(SavedBoard(dump), steps[i].expected);
  }
}

}  // namespace
}  // namespace kelvarra::test

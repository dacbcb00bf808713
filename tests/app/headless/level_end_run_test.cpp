// Plays a small level through the runner (tests/fixtures/content/level_end): purchases, kills
// paid in coins, the victory that saves the board, the reload that brings it back, and the enemy
// at the defended line that loses the level.

#include "platform/storage/file_io.h"
#include "tests/app/headless/run_kelvarra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

// Plays scripted sessions on a small fixture level and checks what each run leaves behind: the
// JSON dumps its script asks for and the analytics log in the data directory. A test calls Play
// first, since the dumps it then reads by name exist only once the script has run. The helpers
// reduce those results to plain lists, tower paths and progression lines, that can be compared
// whole.
const std::string kContent = KELVARRA_SOURCE_DIR "/tests/fixtures/content/level_end";

class LevelEndRun : public ScriptedRun {
 protected:
  void Play(const std::string& script) { Run(script, "--content " + kContent); }

  static std::vector<std::string> Towers(const platform::Json& dump) {
    std::vector<std::string> paths;
    for (const platform::Json& object : dump["objects"]) {
      if (object["components"].contains("Tower")) paths.push_back(object["path"]);
    }
    // Sorted so that two dumps compare equal whatever order their objects are listed in.
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  // A missing log gives an empty list. Events other than progression are skipped, and the rest
  // keep the order of the file.
  std::vector<std::string> AnalyticsLines() const {
    std::vector<std::string> lines;
    const auto text = platform::ReadFile(dir / "data" / "analytics.jsonl");
    if (!text) return lines;
    // Only text ended by a newline is taken as a line; an unfinished last line is left out.
    for (size_t start = 0, end; (end = text->find('\n', start)) != std::string::npos;
         start = end + 1) {
      const platform::Json line = platform::Json::parse(text->substr(start, end - start));
      if (line["event"] == "progression") {
        lines.push_back(line["status"].get<std::string>() + " " +
                        line["progression"].get<std::string>());
      }
    }
    return lines;
  }
};

TEST_F(LevelEndRun, VictorySavesTheBoardAndTheReloadBringsItBack) {
  // The first purchase takes the 20 starting coins to 0, so the second, at 21, is paid from the 30
  // coins of the kills: 30 - 21 leaves 9.
  Play(R"(frames 2
press Hud/Buy
call Target1:Enemy TakeDamage 50
call Target2:Enemy TakeDamage 50
# lethal at exactly the remaining health
call Target3:Enemy TakeDamage 49
call Target3:Enemy TakeDamage 1
press Hud/Buy
call UI Victory
frames 1
dump DUMP/victory.json
press Hud/Victory
frames 2
dump DUMP/reloaded.json
)");
  const platform::Json victory = Dump("victory");
  // 20 for the start, -20 and -21 for the towers, +10 for each of three kills.
  EXPECT_EQ(Key(victory, "Coins"), 9);
  EXPECT_EQ(Key(victory, "TowerSpawnCost"), 22);
  EXPECT_EQ(Key(victory, "Level"), 2);
  EXPECT_EQ(Key(victory, "BossLevel"), 2);
  EXPECT_TRUE(Object(victory, "Hud/Victory")["active"]);
  EXPECT_TRUE(Object(victory, "Target3").is_null());
  const std::vector<std::string> bought = Towers(victory);
  ASSERT_EQ(bought.size(), 2u);
  EXPECT_NE(victory["files"]["Save.txt"], nullptr);

  const platform::Json reloaded = Dump("reloaded");
  EXPECT_EQ(Towers(reloaded), bought);
  EXPECT_EQ(reloaded["files"]["Save.txt"], victory["files"]["Save.txt"]);
  // The 9 coins left at the victory plus 20.
  EXPECT_EQ(Key(reloaded, "Coins"), 29) << "each start of the scene pays 20";
  EXPECT_FALSE(Object(reloaded, "Hud/Victory")["active"]);
  // The parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(AnalyticsLines(),
            (std::vector<std::string>{"start Level 1", "complete Level 1", "start Level 2"}));
}

TEST_F(LevelEndRun, AnEnemyAtTheLineLosesTheLevelAndStopsEveryEnemy) {
  Play(R"(frames 2
dump DUMP/walking.json
seconds 5
dump DUMP/failed.json
frames 30
dump DUMP/later.json
)");
  const platform::Json walking = Dump("walking");
  const platform::Json failed = Dump("failed");
  const platform::Json later = Dump("later");
  EXPECT_EQ(Object(walking, "Runner")["components"]["Enemy"]["WalkSpeed"], 2.0);
  EXPECT_FALSE(Object(walking, "Hud/Fail")["active"]);

  EXPECT_TRUE(Object(failed, "Hud/Fail")["active"]);
  EXPECT_EQ(Key(failed, "EnemyHeath"), 20) << "absent counts as 20, and 20 is the floor";
  for (const char* enemy : {"Runner", "Target1", "Target2", "Target3"}) {
    SCOPED_TRACE(enemy);
    // Checked first because an enemy absent from both dumps would compare null with null below and
    // pass.
    ASSERT_FALSE(Object(later, enemy).is_null());
    EXPECT_EQ(Object(failed, enemy)["components"]["Enemy"]["WalkSpeed"], 0.0);
    EXPECT_EQ(Object(later, enemy)["position"], Object(failed, enemy)["position"]);
  }
  EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{"start Level 1", "fail Level 1"}));
}

}  // namespace
}  // namespace kelvarra::test

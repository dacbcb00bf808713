// The shipped game's balance as players meet it from a fresh data directory: one who keeps
// buying towers outlasts the first three waves but not the first boss, one who buys nothing loses
// the first, and one who also merges every pair beats the boss and reaches level 10.

#include "platform/storage/file_io.h"
#include "platform/storage/json.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

// The report lines of a bot's run from a fresh data directory; `flags` choose the bot and more.
std::vector<platform::Json> BotReport(const std::string& flags) {
  TempDir dir;
  const RunResult run =
      RunKelvarra("--headless --quiet --scene Kelvarra " + flags + " --data-dir " +
                  (dir / "data").string() + " --report " + (dir / "report.jsonl").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const auto report = platform::ReadFile(dir / "report.jsonl");
  EXPECT_TRUE(report) << run.output;
  std::vector<platform::Json> ends;
  std::istringstream lines(report ? *report : "");
  for (std::string line; std::getline(lines, line);)
    ends.push_back(platform::Json::parse(line));
  return ends;
}

// Bots that play many levels run at the coarsest step the game plays the same at, 15 frames a
// second, to keep the run short.
constexpr const char* kFastStep = " --dt 0.0666667";

TEST(BotBalance, APlayerWhoKeepsBuyingWinsTheFirstThreeLevels) {
  const std::vector<platform::Json> ends = BotReport("--bot buyer --levels 3");
  ASSERT_EQ(ends.size(), 3u);
  for (size_t i = 0; i < ends.size(); ++i) {
    SCOPED_TRACE(ends[i].dump());
    EXPECT_EQ(ends[i]["level"], static_cast<int>(i) + 1);
    EXPECT_EQ(ends[i]["result"], "won");
    EXPECT_EQ(ends[i]["boss"], false);
  }
}

TEST(BotBalance, APlayerWhoOnlyBuysLosesByTheFirstBoss) {
  const std::vector<platform::Json> ends =
      BotReport(std::string("--bot buyer --levels 5") + kFastStep);
  ASSERT_EQ(ends.size(), 5u);
  bool lost = false;
  for (const platform::Json& end : ends) {
    SCOPED_TRACE(end.dump());
    EXPECT_LE(end["level"], 5);
    lost = lost || end["result"] == "lost";
  }
  EXPECT_TRUE(lost);
}

TEST(BotBalance, APlayerWhoMergesBeatsTheFirstBossAndReachesLevelTen) {
  const std::vector<platform::Json> ends =
      BotReport(std::string("--bot merger --levels 10") + kFastStep);
  ASSERT_EQ(ends.size(), 10u);
  bool bossBeaten = false;
  std::map<std::string, int> byGesture;
  int highest = 0;
  for (const platform::Json& end : ends) {
    SCOPED_TRACE(end.dump());
    if (end["level"] == 5) {
      EXPECT_EQ(end["boss"], true);
      bossBeaten = bossBeaten || end["result"] == "won";
    }
    for (const auto& [gesture, count] : end["mergesByGesture"].items())
      byGesture[gesture] += count.get<int>();
    highest = std::max(highest, end["highestTower"].get<int>());
  }
  EXPECT_TRUE(bossBeaten);
  EXPECT_EQ(ends.back()["level"], 10) << "ten level ends reach level 10 only without a loss";
  // Every gesture merged: taps, double taps and drags all reach the board.
  for (const char* gesture : {"tap-tap", "double-tap", "drag"}) {
    EXPECT_GT(byGesture[gesture], 0) << gesture;
  }
  EXPECT_GE(highest, 5);
}

// The merger spends its crystals as a player would, through the task list, the shop and the skill
// cards: it claims what its tasks pay, buys the three 20-crystal upgrades in turn, then saves for
// the 500-crystal skill, which it chooses once unlocked. Each report line's wallets add up.
TEST(BotBalance, APlayerWhoMergesClaimsItsTasksAndSpendsItsCrystalsInTurn) {
  const std::vector<platform::Json> ends =
      BotReport(std::string("--bot merger --levels 10") + kFastStep);
  ASSERT_EQ(ends.size(), 10u);
  int crystals = 0;
  int claims = 0;
  std::map<std::string, int> bought;
  bool skillChosen = false;
  for (const platform::Json& end : ends) {
    SCOPED_TRACE(end.dump());
    crystals += end["crystalsEarned"].get<int>() - end["crystalsSpent"].get<int>();
    EXPECT_EQ(end["crystals"], crystals);
    EXPECT_GT(end["coinsEarned"].get<int>(), 0);
    claims += end["claims"].get<int>();
    for (const auto& [kind, count] : end["purchases"].items())
      bought[kind] += count.get<int>();
    if (end["purchases"]["skill"] == 1) {
      EXPECT_GE(end["crystalsSpent"], 500);
      EXPECT_EQ(end["skillsUnlocked"], 1);
      EXPECT_EQ(end["selectedSkill"], 1) << "the mines, the first skill, are chosen";
      skillChosen = true;
    }
  }
  EXPECT_GT(claims, 10);
  EXPECT_EQ(ends[0]["purchases"]["damage"], 1);
  EXPECT_EQ(ends[0]["purchases"]["attackSpeed"], 1);
  EXPECT_EQ(ends[0]["purchases"]["bonusCoins"], 1);
  EXPECT_EQ(bought["skill"], 1);
  EXPECT_EQ(bought["towerLevel"], 0) << "its turn comes after the skill's";
  EXPECT_TRUE(skillChosen);
}

// Sent to the background for a moment after every purchase and claim, the game saves and goes on
// where it was: the same levels, the same wallets, the same board.
TEST(BotBalance, APlayerWhoSwitchesAwayAfterEachPaymentPlaysTheSameGame) {
  const std::string flags = std::string("--bot merger --levels 2") + kFastStep;
  const std::vector<platform::Json> ends = BotReport(flags);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_GT(ends[0]["claims"].get<int>(), 0);
  EXPECT_GT(ends[0]["coinsSpent"].get<int>(), 0);
  EXPECT_EQ(BotReport(flags + " --bot-pause 0.001"), ends);
}

TEST(BotBalance, APlayerWhoBuysNothingLosesTheFirstLevel) {
  TempDir dir;
  // 40 seconds: the first enemy reaches the line well before the wave is out.
  const RunResult run =
      RunKelvarra("--headless --quiet --scene Kelvarra --frames 2400 --data-dir " +
                  (dir / "data").string() + " --dump " + (dir / "dump.json").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto text = platform::ReadFile(dir / "dump.json");
  ASSERT_TRUE(text);
  const platform::Json dump = platform::Json::parse(*text);
  // Only Fail() shows the fail panel, only Victory() the victory panel.
  int panels = 0;
  for (const platform::Json& object : dump["objects"]) {
    if (object["path"] == "HUD/Fail" || object["path"] == "HUD/Victory") {
      ++panels;
      EXPECT_EQ(object["active"], object["path"] == "HUD/Fail") << object["path"];
    }
  }
  EXPECT_EQ(panels, 2);
  EXPECT_FALSE(dump["prefs"].contains("Level")) << "no level was won";
}

}  // namespace
}  // namespace kelvarra::test

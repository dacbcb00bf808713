/*
 * Plays the end of a level on a started board and checks what Victory and Fail store, show, signal
 * and report. The progression events are taken from the analytics file on disk, so a test can tell
 * an effect that repeats with each call from a report that is made once.
 */
#include "tests/game/board_fixture.h"

#include "game/flow/keys.h"
#include "platform/services/analytics.h"
#include "platform/storage/file_io.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kelvarra::test {
namespace {

using namespace game;

// The progression events written so far, as "status name" lines.
std::vector<std::string> Progressions(GameWorld& world) {
  // Events may still be held in memory, so they are written out before the file is read. A file
  // that cannot be read counts as empty and gives no events.
  world.engine.Service<platform::Analytics>().Flush();
  std::vector<std::string> events;
  std::istringstream lines(platform::ReadFile(world.dataDir / "analytics.jsonl").value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const auto status = line.find("\"status\":\"");
    const auto name = line.find("\"progression\":\"");
    // Lines without both fields are other events and are skipped.
    if (status == std::string::npos || name == std::string::npos) continue;
    // 10 and 15 are the lengths of the two search texts, so each value starts right behind its
    // opening quote. With the status text found at 20, the value "fail" starts at 30, its closing
    // quote is at 34, and 34 - 20 - 10 gives its 4 characters.
    const auto statusEnd = line.find('"', status + 10);
    const auto nameEnd = line.find('"', name + 15);
    events.push_back(line.substr(status + 10, statusEnd - status - 10) + " " +
                     line.substr(name + 15, nameEnd - name - 15));
  }
  return events;
}

class LevelEnd : public testing::Test {
 protected:
  LevelEnd() : board(world) {
    // Both listeners append to one list, so the tests can check the order of the signals as well
    // as their number.
    victories = board.ui->OnVictoryEvent.AddListener([this] { signals.push_back("victory"); });
    fails = board.ui->OnFailEvent.AddListener([this] { signals.push_back("fail"); });
    world.Step();
  }
  int Key(const char* key, int missing = -1) { return world.Prefs().GetInt(key, missing); }

  GameWorld world;
  BoardFixture board;
  std::vector<std::string> signals;
  platform::Subscription victories;
  platform::Subscription fails;
};

TEST_F(LevelEnd, VictoryCountsTheLevelSavesShowsAndSignals) {
  world.Prefs().SetInt(keys::kLevel, 3);
  world.Prefs().SetInt(keys::kBossLevel, 2);
  board.PlaceTower(2, 4);
  board.ui->Victory();
  EXPECT_EQ(Key(keys::kLevel), 4);
  EXPECT_EQ(Key(keys::kBossLevel), 3);
  EXPECT_TRUE(board.ui->isVictory);
  EXPECT_TRUE(board.ui->VictoryCanvas->ActiveSelf());
  EXPECT_EQ(signals, (std::vector<std::string>{"victory", "fail"}));
  const auto saved = platform::ReadFile(world.dataDir / "Save.txt");
  ASSERT_TRUE(saved);
  // Place 2 and level 4 are the arguments of PlaceTower above, so the victory has saved the board
  // as it stood.
  EXPECT_NE(saved->find("{\"PlaceIndex\":2,\"Towerlevel\":4}"), std::string::npos);
  EXPECT_EQ(Progressions(world), (std::vector<std::string>{"start Level 1", "complete Level 3"}));
}

TEST_F(LevelEnd, FailTakesFortyPercentOffTheEnemyHealthClamped) {
  const struct {
    std::optional<int> stored;
    int expected;
  } cases[] = {{100, 60}, {45, 27}, {30, 20}, {std::nullopt, 20}, {500000, 100000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.stored) {
      world.Prefs().SetInt(keys::kEnemyHeath, *c.stored);
    } else {
      // Empties the store so that the enemy health is truly absent instead of left over from the
      // row before.
      world.Prefs().DeleteAll();
    }
    board.ui->Fail();
    EXPECT_EQ(Key(keys::kEnemyHeath), c.expected);
  }
  EXPECT_TRUE(board.ui->isFail);
  EXPECT_TRUE(board.ui->FailCanvas->ActiveSelf());
}

TEST_F(LevelEnd, RepeatedFailsRepeatTheirEffectsButReportOnce) {
  world.Prefs().SetInt(keys::kEnemyHeath, 1000);
  int onFail = 0;
  const platform::Subscription counting = board.ui->OnFail.Subscribe([&] { ++onFail; });
  std::vector<int> health;
  for (int i = 0; i < 3; ++i) {
    board.ui->Fail();
    health.push_back(Key(keys::kEnemyHeath));
  }
  // Each fail works on the result of the one before, so 1000 shrinks to 600, 360 and 216.
  EXPECT_EQ(health, (std::vector<int>{600, 360, 216}));
  EXPECT_EQ(onFail, 3);
  EXPECT_EQ(signals, (std::vector<std::string>{"fail", "fail", "fail"}));
  // A victory after the failure still counts but reports nothing.
  board.ui->Victory();
  // The test stored no level, so the count goes from 1 to 2.
  EXPECT_EQ(Key(keys::kLevel), 2);
  EXPECT_TRUE(board.ui->VictoryCanvas->ActiveSelf());
  EXPECT_EQ(Progressions(world), (std::vector<std::string>{"start Level 1", "fail Level 1"}));
}

}  // namespace
}  // namespace kelvarra::test

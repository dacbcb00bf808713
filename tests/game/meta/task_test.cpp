/*
 * Drives a single task row by hand: progress is added, claims are taken, and the fields, texts,
 * slider and callbacks are read back. The cases of a table share one row, so each first writes the
 * whole state through the fixture, which also zeroes the counters. Progress and claims are
 * separate halves of a round. Reaching the target offers the claim and restarts the count, while
 * taking the claim pays crystals and, depending on the type, raises the next target and reward.
 */
#include "game/meta/task.h"

#include "game/common/keys.h"
#include "tests/game/meta/meta_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kelvarra::test::task_test {
namespace {

using namespace game;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// One started row, its fields then set by each case.
class TaskRow : public testing::Test {
 protected:
  // The step starts the row before the crystal callback is hooked up, so nothing announced during
  // start-up is counted. The subscription is the last member and therefore the first destroyed,
  // before the count it writes to.
  TaskRow() : board(world), rows(world, *board.tasks, {TaskType::KillEnemy}) {
    world.Step();
    crystalCalls = board.ui->OnCrystalChange().Subscribe([this] { ++crystalChanges; });
  }
  Task& Row() { return *rows.rows[0]; }
  void Set(TaskType type, int progress, int target, int reward, bool claimShown) {
    Row().taskType = type;
    Row().Progres = progress;
    Row().ValueToDoneTask = target;
    Row().RewardValue = reward;
    Row().ClaimReward->SetActive(claimShown);
    // The fields were written directly, so the row must refresh its texts from them before a case
    // reads any. The counters are zeroed after that, which leaves only the calls the case itself
    // causes.
    Row().OnLoaded();
    rows.doneCalls[0] = 0;
    crystalChanges = 0;
  }

  GameWorld world;
  BoardFixture board;
  TaskListFixture rows;
  int crystalChanges = 0;
  platform::Subscription crystalCalls;
};

TEST_F(TaskRow, AddProgressCountsToTheTargetThenStartsAgainFromZero) {
  // On completion `returned` and `shown` differ: 4 + 3 with target 5 is held at 5 and returned as
  // 5, then the row restarts and shows 0/5, the extra 2 lost. At the largest int, adding 1 has to
  // hold rather than overflow.
  const struct {
    const char* name;
    int progress, target, add;
    bool claimBefore;
    int returned;
    std::string shown;
    bool claimAfter;
    int done;
  } cases[] = {
      {"below the target", 2, 5, 1, false, 3, "3/5", false, 0},
      {"the first kill at target 1", 0, 1, 1, false, 1, "0/1", true, 1},
      {"the surplus is dropped", 4, 5, 3, false, 5, "0/5", true, 1},
      {"again while a claim waits: no second claim", 4, 5, 1, true, 5, "0/5", true, 1},
      {"counting on while a claim waits", 0, 5, 1, true, 1, "1/5", true, 0},
      {"progress at the top holds there and completes", kMax, kMax, 1, false, kMax,
       "0/" + std::to_string(kMax), true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Set(TaskType::KillEnemy, c.progress, c.target, 10, c.claimBefore);
    EXPECT_EQ(Row().AddProgress(c.add), c.returned);
    EXPECT_EQ(Row().ProgresText->text, c.shown);
    EXPECT_EQ(Row().ProgressSlider->Value(), static_cast<float>(Row().Progres));
    EXPECT_EQ(Row().ClaimShown(), c.claimAfter);
    EXPECT_EQ(rows.doneCalls[0], c.done);
  }
}

TEST_F(TaskRow, AClaimPaysTheRewardAndRaisesTargetAndRewardByType) {
  // Kills and tower purchases raise the target by 2, upgrades by 1, and all three raise the reward
  // by 2. A completed level and an unknown type still pay, but the row stays as it was. In the
  // last case kMax - 5 crystals plus a reward of kMax - 1 would overflow, so the balance stops at
  // kMax.
  const struct {
    const char* name;
    TaskType type;
    int target, reward;
    int32_t crystals;
    int32_t crystalsAfter;
    int targetAfter, rewardAfter;
    const char* text;
  } cases[] = {
      {"kill enemy", TaskType::KillEnemy, 1, 10, 0, 10, 3, 12, "Kill Enemy"},
      {"kill enemy again", TaskType::KillEnemy, 3, 12, 10, 22, 5, 14, "Kill Enemy"},
      {"buy tower", TaskType::TowerBuy, 1, 10, 5, 15, 3, 12, "Buy Tower"},
      {"upgrade tower", TaskType::UpgradeTower, 1, 10, 0, 10, 2, 12, "Upgrade Tower"},
      {"complete level", TaskType::CompleteLevel, 1, 10, 0, 10, 1, 10, "Complete Level"},
      {"a type outside the four", static_cast<TaskType>(7), 4, 10, 0, 10, 4, 10, ""},
      {"sums at the top hold there", TaskType::KillEnemy, kMax - 1, kMax - 1, kMax - 5, kMax, kMax,
       kMax, "Kill Enemy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.Prefs().SetInt(keys::kCrystals, c.crystals);
    Set(c.type, 0, c.target, c.reward, true);
    Row().ClaimTaskReward();
    EXPECT_FALSE(Row().ClaimShown());
    EXPECT_EQ(world.Prefs().GetInt(keys::kCrystals, -1), c.crystalsAfter);
    EXPECT_EQ(crystalChanges, 1);
    EXPECT_EQ(board.ui->CrystalText->text, std::to_string(c.crystalsAfter));
    EXPECT_EQ(Row().ValueToDoneTask, c.targetAfter);
    EXPECT_EQ(Row().RewardValue, c.rewardAfter);
    EXPECT_EQ(rows.View(0), (RowView{c.type, c.text, "0/" + std::to_string(c.targetAfter),
                                     std::to_string(c.rewardAfter), false, 0.0f,
                                     static_cast<float>(c.targetAfter)}));
  }
}

TEST_F(TaskRow, ProgressOfATypeOutsideTheFourReadsAsZero) {
  Set(TaskType::CompleteLevel, 3, 5, 10, false);
  EXPECT_EQ(Row().GetProgress(), 3);
  // Here -1 lies below the known types, as 7 above lies beyond them. The field keeps its 3, which
  // the text still shows; it is GetProgress that answers 0.
  Set(static_cast<TaskType>(-1), 3, 5, 10, false);
  EXPECT_EQ(Row().GetProgress(), 0);
  EXPECT_EQ(Row().TaskText->text, "");
  EXPECT_EQ(Row().ProgresText->text, "3/5");
}

}  // namespace
}  // namespace kelvarra::test::task_test

// The save points of what a player pays for, seen as a process killed at that moment would leave
// them: the files and the store as they are on disk.

#include "game/common/board_file.h"
#include "game/common/keys.h"
#include "game/meta/tasks_file.h"
#include "tests/game/meta/meta_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace kelvarra::test::save_points_test {
namespace {

using namespace game;
using enum TaskType;

// The values of `keys` in the store on disk, as a restarted game would read them.
std::vector<int> StoredOnDisk(GameWorld& world, std::initializer_list<const char*> keys) {
  platform::PrefsStore disk(world.dataDir.Path());
  std::vector<int> values;
  for (const char* key : keys)
    values.push_back(disk.GetInt(key, -1));
  return values;
}

// The number of level-1 towers in the board file on disk.
int SavedLevelOneTowers(GameWorld& world) {
  const std::optional<PlatformsData> saved = ReadBoardFile(world.dataDir / kSaveFileName);
  if (!saved) return 0;
  return static_cast<int>(std::count_if(saved->PlatformTower.begin(), saved->PlatformTower.end(),
                                        [](const Place& place) { return place.Towerlevel == 1; }));
}

TEST(SavePoints, PurchasesAndAClaimAreOnDiskBeforeTheirPriceAndAllOfItAfterAPause) {
  GameWorld world;
  world.Prefs().SetInt(keys::kCoins, 40);
  BoardFixture board(world);
  TaskListFixture rows(world, *board.tasks, {CompleteLevel, CompleteLevel, CompleteLevel});
  world.Step();  // the controller's start adds 20 coins: 60
  const auto wallets = {keys::kCoins, keys::kTowerSpawnCost, keys::kCrystals};
  ASSERT_EQ(StoredOnDisk(world, wallets), (std::vector<int>{60, 20, -1}));

  board.manager->SpawnTower();
  board.manager->SpawnTower();  // completes the buy row (row 2) once more: one claim waits
  rows.rows[2]->ClaimTaskReward();
  // Killed now, in the frame: the towers and the claim are kept, the price is not yet taken.
  EXPECT_EQ(SavedLevelOneTowers(world), 2);
  std::optional<TasksDATA> tasks = ReadTasksFile(world.dataDir / kTasksFileName);
  ASSERT_TRUE(tasks);
  EXPECT_FALSE(tasks->tasks.at(2).ClaimReward);
  EXPECT_EQ(tasks->tasks.at(2).RewardValue, 12);
  EXPECT_EQ(StoredOnDisk(world, wallets), (std::vector<int>{60, 20, -1}));

  // Sent to the background: everything is on disk before the pause returns.
  world.engine.AppPause(true);
  EXPECT_EQ(StoredOnDisk(world, wallets), (std::vector<int>{19, 22, 10}));
  EXPECT_EQ(SavedLevelOneTowers(world), 2);
  tasks = ReadTasksFile(world.dataDir / kTasksFileName);
  ASSERT_TRUE(tasks);
  EXPECT_FALSE(tasks->tasks.at(2).ClaimReward);
  EXPECT_EQ(tasks->tasks.at(2).RewardValue, 12);
}

}  // namespace
}  // namespace kelvarra::test::save_points_test

// SaveTasks.txt: whatever the file holds, the task list starts from it, counts events and pays
// claims on the rows it restored, and the player's file survives the first save beside the new
// one; the save at quit writes the rows as shown, in the task file's format byte for byte.

#include "game/meta/tasks_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/game/meta/meta_fixture.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvarra::fuzz;
  using game::TaskType;
  const std::string input = AsText(data, size);
  kelvarra::test::GameWorld world;
  const std::filesystem::path path = world.dataDir / game::kTasksFileName;
  std::ofstream(path, std::ios::binary).write(input.data(), input.size());

  kelvarra::test::BoardFixture board(world);
  kelvarra::test::TaskListFixture list(
      world, *board.tasks, {TaskType::CompleteLevel, TaskType::CompleteLevel, TaskType::KillEnemy});
  world.Step();
  board.tasks->OnEnemyKilled.Invoke(TaskType::KillEnemy, 1);
  Check(SomeFileHolds(world.dataDir.Path(), input), "the player's SaveTasks.txt is lost");

  board.tasks->OnTowerBuy.Invoke(TaskType::TowerBuy, 1);
  board.tasks->OnTowerUpgrade.Invoke(TaskType::UpgradeTower, 1);
  board.tasks->OnLevelComplete.Invoke(TaskType::CompleteLevel, 1);
  for (game::Task* row : list.rows) {
    if (row->ClaimShown()) row->ClaimTaskReward();
  }
  world.Step();
  world.engine.AppQuit();

  const auto read = ReadSavedRecord<game::TasksDATA>(path);
  Check(read.tasks.size() == list.rows.size(), "SaveTasks.txt does not list every row");
  for (size_t i = 0; i < list.rows.size(); ++i) {
    const game::Task& row = *list.rows[i];
    const game::TaskDATA& record = read.tasks[i];
    Check(record.taskType == static_cast<int32_t>(row.taskType) &&
              record.Progres == row.GetProgress() &&
              record.ValueToDoneTask == row.ValueToDoneTask &&
              record.RewardValue == row.RewardValue && record.ClaimReward == row.ClaimShown(),
          "SaveTasks.txt differs from the rows it was written from");
  }
  return 0;
}

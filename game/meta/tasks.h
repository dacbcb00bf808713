#pragma once
// Tasks: the scene's task list. Other behaviours report task progress to the level
// (LevelEvents::ReportTask); the list passes each report to its callback of that kind, counts it
// on the rows of its type and keeps the rows in SaveTasks.txt, rewritten after every event and
// claim, on pause and at quit.

#include "game/common/task_type.h"
#include "game/meta/task.h"
#include "game/meta/tasks_file.h"
#include "platform/core/behaviour.h"
#include "platform/core/callback.h"
#include "platform/core/ref.h"

#include <filesystem>
#include <vector>

namespace game {

class Tasks : public platform::Behaviour {
 public:
  // The rows in designer order; at least three.
  std::vector<platform::Ref<Task>> tasks;
  // Each is invoked with the kind of event and an amount of 1.
  platform::Callback<TaskType, int> OnTowerUpgrade;
  platform::Callback<TaskType, int> OnTowerBuy;
  platform::Callback<TaskType, int> OnEnemyKilled;
  platform::Callback<TaskType, int> OnLevelComplete;

  void OnStart() override;
  // Going to the background writes the rows, as a quit does.
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;

  // Counts `value` on every row of `taskType`, then saves the rows, whether or not one matched.
  void TaskUpdate(TaskType taskType, int value);
  // The rows from the task file, or their designer values when there is none.
  void LoadSavedTasks();
  // Writes every row to the task file.
  void SaveTasksDATA();

  // The data directory's SaveTasks.txt.
  std::filesystem::path SavePath() const;

 private:
  // The callback that passes on reports of `taskType`.
  platform::Callback<TaskType, int>& ListOf(TaskType taskType);
};

}  // namespace game

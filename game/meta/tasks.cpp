#include "game/meta/tasks.h"

#include "game/common/level_events.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"
#include "platform/storage/kept_file_writer.h"

#include <iterator>
#include <optional>
#include <string>

namespace game {

void Tasks::OnStart() {
  constexpr TaskType kFirstRows[] = {TaskType::UpgradeTower, TaskType::KillEnemy,
                                     TaskType::TowerBuy};
  for (size_t i = 0; i < std::size(kFirstRows) && i < tasks.size(); ++i) {
    if (tasks[i]) tasks[i]->taskType = kFirstRows[i];
  }
  for (auto* list : {&OnTowerUpgrade, &OnTowerBuy, &OnEnemyKilled, &OnLevelComplete}) {
    Listen(*list, [this](TaskType taskType, int value) { TaskUpdate(taskType, value); });
  }
  Listen(LevelEvents::Of(*this).OnTask(),
         [this](TaskType taskType, int value) { ListOf(taskType).Invoke(taskType, value); });
  LoadSavedTasks();
}

void Tasks::OnAppPause(bool paused) {
  // The writer of kept files syncs the file on the same pause, after the scene's hooks.
  if (paused && Started()) SaveTasksDATA();
}

void Tasks::OnAppQuit() {
  // Before its start the rows hold their designer values: saving them now would write over the
  // player's progress (a quit before the level's first frame, or in the frame after a reload).
  if (!Started()) return;
  SaveTasksDATA();
}

platform::Callback<TaskType, int>& Tasks::ListOf(TaskType taskType) {
  switch (taskType) {
    case TaskType::UpgradeTower:
      return OnTowerUpgrade;
    case TaskType::TowerBuy:
      return OnTowerBuy;
    case TaskType::KillEnemy:
      return OnEnemyKilled;
    case TaskType::CompleteLevel:
      break;
  }
  return OnLevelComplete;
}

std::filesystem::path Tasks::SavePath() const {
  return TasksFilePath(GetEngine());
}

void Tasks::TaskUpdate(TaskType taskType, int value) {
  for (const auto& row : tasks) {
    if (row && row->taskType == taskType) row->AddProgress(value);
  }
  SaveTasksDATA();
}

void Tasks::LoadSavedTasks() {
  const std::optional<TasksDATA> saved = ReadTasksFile(SavePath());
  const size_t records = saved ? saved->tasks.size() : 0;
  for (size_t i = 0; i < tasks.size(); ++i) {
    Task* row = tasks[i].Get();
    if (!row) continue;
    // Rows past the file's records (a list that has grown since) keep their designer values.
    if (i < records) {
      const TaskDATA& record = saved->tasks[i];
      row->taskType = static_cast<TaskType>(record.taskType);
      row->RewardValue = record.RewardValue;
      row->ValueToDoneTask = record.ValueToDoneTask;
      row->AddProgress(record.Progres);
      if (row->ClaimReward) row->ClaimReward->SetActive(record.ClaimReward);
    }
    row->OnLoaded();
  }
}

void Tasks::SaveTasksDATA() {
  TasksDATA rows;
  rows.tasks.reserve(tasks.size());
  for (const auto& row : tasks) {
    // A row gone from the scene keeps its place with default values, so that every later row
    // is read back into its own row.
    TaskDATA& record = rows.tasks.emplace_back();
    if (!row) continue;
    record.taskType = static_cast<int32_t>(row->taskType);
    record.Progres = row->GetProgress();
    record.RewardValue = row->RewardValue;
    record.ValueToDoneTask = row->ValueToDoneTask;
    record.ClaimReward = row->ClaimShown();
  }
  // A failed write leaves the old file; the list goes on.
  WriteTasksFile(GetEngine().Service<platform::KeptFileWriter>(), SavePath(), rows);
}

KELVARRA_REGISTER_TYPE(Tasks) {
  t.Field("tasks", &Tasks::tasks);
  t.Check([](const Tasks& list) -> std::optional<std::string> {
    if (list.tasks.size() < 3) return "tasks: needs at least three rows";
    return std::nullopt;
  });
}

}  // namespace game

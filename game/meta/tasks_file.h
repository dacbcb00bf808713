#pragma once
// The task file, SaveTasks.txt in the data directory: each row's type, progress, target, reward
// and whether its claim control was shown, in the order of the task list's rows.

#include "platform/storage/json_record.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {
class Engine;
class KeptFileWriter;
}  // namespace platform

namespace game {

// One row; its defaults are a row's designer defaults, so a record missing a key reads as one.
struct TaskDATA {
  int32_t taskType = 0;  // a TaskType
  int32_t Progres = 0;
  int32_t ValueToDoneTask = 1;
  int32_t RewardValue = 10;
  bool ClaimReward = false;
};

// The root of SaveTasks.txt.
struct TasksDATA {
  std::vector<TaskDATA> tasks;
};

KELVARRA_JSON_RECORD(TaskDATA, taskType, Progres, ValueToDoneTask, RewardValue, ClaimReward)
KELVARRA_JSON_RECORD(TasksDATA, tasks)

inline constexpr const char* kTasksFileName = "SaveTasks.txt";

// The engine's data directory's SaveTasks.txt.
std::filesystem::path TasksFilePath(const platform::Engine& engine);

// The rows as stored, or nothing when there is no file. A file without the `tasks` list, or one
// the reader rejects, is kept aside and the rows come from the version the last save replaced,
// SaveTasks.txt.previous (a kept file: platform/storage/kept_file.h). Nothing when neither can be
// read.
std::optional<TasksDATA> ReadTasksFile(const std::filesystem::path& path);

// Replaces the file whole through the engine's writer of kept files, keeping the version it
// replaces as SaveTasks.txt.previous; the new file is in place on return and synced to disk soon
// after. A failed write is logged by the file layer and leaves the old file; returns whether the
// new one was written.
bool WriteTasksFile(platform::KeptFileWriter& files, const std::filesystem::path& path,
                    const TasksDATA& rows);

}  // namespace game

#include "game/meta/tasks_file.h"

#include "platform/core/engine.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/kept_file.h"
#include "platform/storage/kept_file_writer.h"

namespace game {

namespace {

// `tasks` read as a number: reading fails exactly when the text has a `tasks` member that is
// not a number, which tells a text that holds the list from one that lacks it (and which
// TasksDATA alone would read as an empty list).
struct TasksMember {
  int32_t tasks = 0;
};
KELVARRA_JSON_RECORD(TasksMember, tasks)

}  // namespace

std::filesystem::path TasksFilePath(const platform::Engine& engine) {
  return engine.Service<platform::DataDirectory>().File(kTasksFileName);
}

std::optional<TasksDATA> ReadTasksFile(const std::filesystem::path& path) {
  TasksDATA rows;
  const auto text = platform::ReadKeptFile(path, [&rows](const std::string& candidate) {
    rows = TasksDATA{};
    if (auto error = platform::FromJson(candidate, rows)) return error;
    TasksMember probe;
    if (!platform::FromJson(candidate, probe)) {
      return std::optional<std::string>("TasksDATA.tasks: missing");
    }
    return std::optional<std::string>();
  });
  if (!text) return std::nullopt;
  return rows;
}

bool WriteTasksFile(platform::KeptFileWriter& files, const std::filesystem::path& path,
                    const TasksDATA& rows) {
  return files.ReplaceRecord(path, rows);
}

}  // namespace game

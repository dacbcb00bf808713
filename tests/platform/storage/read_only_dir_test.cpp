// The progress store in a data directory the game cannot write to: what is there is read, changes
// stay in memory, nothing on disk changes.

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/prefs_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_write_access.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>

namespace kelvarra::test {

namespace {

// Every file of the directory with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = platform::ReadFile(entry.path()).value_or("?");
  return files;
}

}  // namespace

TEST(ReadOnlyDataDir, StoreLoadsWhatIsThereAndKeepsChangesInMemory) {
  struct Case {
    const char* name;
    // Leaves the store's files in `dir` as a run ended this way does.
    void (*prepare)(const std::filesystem::path& dir);
    int32_t level;
  };
  const Case cases[] = {
      {"after a clean quit",
       [](const std::filesystem::path& dir) {
         platform::PrefsStore store(dir);
         store.SetInt("Level", 4);
       },
       4},
      // The frame's write sits in the log, whose -shm is left beside it.
      {"after a kill",
       [](const std::filesystem::path& dir) {
         const pid_t child = fork();
         if (child == 0) {
           platform::PrefsStore store(dir);
           store.SetInt("Level", 5);
           store.OnFrameEnd();
           _exit(0);
         }
         waitpid(child, nullptr, 0);
       },
       5},
      {"fresh installation", [](const std::filesystem::path&) {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto data = dir / "data";
    std::filesystem::create_directory(data);
    c.prepare(data);
    const auto before = Snapshot(data);
    ReadOnlyDirectory readOnly(data);

    const auto failure = RunWithoutRoot([&]() -> std::string {
      platform::log::Capture capture;
      std::string problems;
      {
        platform::PrefsStore store(data);
        if (store.GetInt("Level", 1) != c.level)
          problems += "Level " + std::to_string(store.GetInt("Level", 1)) + "; ";
        if (store.IsPersistent()) problems += "claims to persist; ";
        store.SetInt("Level", c.level + 1);
        store.OnFrameEnd();
        store.Flush();
        if (store.GetInt("Level", 1) != c.level + 1) problems += "change not kept in memory; ";
      }
      for (const std::string& line : capture.Lines()) {
        if (line.find("[info]") == std::string::npos) problems += "logged: " + line + "; ";
      }
      return problems;
    });
    if (!failure) GTEST_SKIP() << "running as root and cannot take the ids of nobody";
    EXPECT_EQ(*failure, "");
    EXPECT_EQ(Snapshot(data), before) << "the read-only directory was changed";
  }
}

}  // namespace kelvarra::test

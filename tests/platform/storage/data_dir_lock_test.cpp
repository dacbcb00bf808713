// One game per data directory: the lock a running game holds, who it names when it refuses a
// second, and that it is let go of however the first ends.

#include "platform/storage/data_dir_lock.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_write_access.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

namespace kelvarra::test {
namespace {

using platform::DataDirLock;

// A child process that holds the directory's lock until it is killed.
pid_t HoldInAChild(const std::filesystem::path& dir) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    DataDirLock lock(dir);
    const char held = lock.Held() ? 'y' : 'n';
    if (::write(ready[1], &held, 1) != 1) ::_exit(1);
    for (;;)
      ::pause();
  }
  ::close(ready[1]);
  char held = 'n';
  const bool told = ::read(ready[0], &held, 1) == 1;
  ::close(ready[0]);
  if (child > 0 && (!told || held != 'y')) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

// While a game holds the directory, another is refused with one line naming the directory and the
// holder's process, in this process as in another; once the holder is gone, by its end or by a
// kill, the next one takes the lock and writes its own process id.
TEST(DataDirLock, ASecondGameIsRefusedUntilTheFirstEnds) {
  struct Holder {
    const char* name;
    // Takes the lock for the holder: its process id; `end` then lets go of it.
    std::function<pid_t(const std::filesystem::path&, std::function<void()>& end)> hold;
  };
  const Holder holders[] = {
      {"this process",
       [](const std::filesystem::path& dir, std::function<void()>& end) {
         auto lock = std::make_shared<DataDirLock>(dir);
         EXPECT_TRUE(lock->Held());
         EXPECT_EQ(lock->Refusal(), "");
         end = [lock]() mutable { lock.reset(); };
         return ::getpid();
       }},
      {"another process, killed",
       [](const std::filesystem::path& dir, std::function<void()>& end) {
         const pid_t child = HoldInAChild(dir);
         EXPECT_GT(child, 0);
         end = [child] {
           ::kill(child, SIGKILL);
           ::waitpid(child, nullptr, 0);
         };
         return child;
       }},
  };
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.name);
    TempDir dir;
    std::function<void()> end;
    const pid_t pid = holder.hold(dir.Path(), end);
    {
      platform::log::Capture log;
      DataDirLock second(dir.Path());
      EXPECT_FALSE(second.Held());
      EXPECT_NE(second.Refusal().find(dir.Path().string() + ": "), std::string::npos)
          << second.Refusal();
      EXPECT_NE(second.Refusal().find("(process " + std::to_string(pid) + ")"), std::string::npos)
          << second.Refusal();
      EXPECT_EQ(second.Refusal().find('\n'), std::string::npos) << second.Refusal();
      EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
    }
    end();
    DataDirLock next(dir.Path());
    EXPECT_TRUE(next.Held());
    EXPECT_EQ(next.Refusal(), "");
    EXPECT_EQ(platform::ReadFile(dir / DataDirLock::kFileName), std::to_string(::getpid()) + "\n");
  }
}

// A directory the game may not write to has no lock to make, and one made there before is
// locked all the same: either way the game plays, with nothing said and nothing changed.
TEST(DataDirLock, AReadOnlyDirectoryIsPlayedWithoutAWord) {
  for (const bool lockFileThere : {false, true}) {
    SCOPED_TRACE(lockFileThere ? "the lock file made before" : "no lock file");
    TempDir dir;
    const auto data = dir / "data";
    std::filesystem::create_directory(data);
    if (lockFileThere) DataDirLock earlier(data);
    ReadOnlyDirectory readOnly(data);
    const auto failure = RunWithoutRoot([&]() -> std::string {
      platform::log::Capture log;
      std::string problems;
      {
        DataDirLock lock(data);
        if (!lock.Refusal().empty()) problems += "refused: " + lock.Refusal() + "; ";
        if (lock.Held() != lockFileThere) problems += "held is " + std::to_string(lock.Held());
      }
      for (const std::string& line : log.Lines())
        problems += "logged: " + line + "; ";
      return problems;
    });
    if (!failure) GTEST_SKIP() << "running as root and cannot take the ids of nobody";
    EXPECT_EQ(*failure, "");
    EXPECT_EQ(platform::FileExists(data / DataDirLock::kFileName), lockFileThere);
  }
}

}  // namespace
}  // namespace kelvarra::test

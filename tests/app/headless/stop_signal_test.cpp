// SIGTERM and SIGINT end a headless run or replay as a closed window ends the game: the quit
// hook runs, the dump is written, a replay's temporary data directory is removed, exit code 0.

#include "platform/storage/file_io.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kelvarra::test {
namespace {

// The executable started with `arguments` and `TMPDIR=tmp`; its output goes to `log`.
pid_t Start(const std::vector<std::string>& arguments, const std::filesystem::path& tmp,
            const std::filesystem::path& log) {
  std::vector<std::string> words = {KELVARRA_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"TMPDIR=" + tmp.string()};
  for (char** variable = environ; *variable; ++variable) {
    if (std::string(*variable).rfind("TMPDIR=", 0) != 0) environment.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Waits until `ready` holds or the process has ended; false when it ended first.
bool WaitUntil(pid_t pid, const std::function<bool()>& ready) {
  while (!ready()) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::yield();
  }
  return true;
}

bool HasReplayDirectory(const std::filesystem::path& tmp) {
  for (const auto& entry : std::filesystem::directory_iterator(tmp)) {
    if (entry.path().filename().string().rfind("kelvarra-replay-", 0) == 0) return true;
  }
  return false;
}

TEST(StopSignal, AHeadlessRunQuitsSavesAndExitsWithZero) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "buy.txt", "press HUD/BuyTower\n"));
    const std::filesystem::path data = dir / "data";
    // The data directory is made after the handlers are in place.
    const pid_t pid = Start(
        {"--headless", "--scene", "Kelvarra", "--script", (dir / "buy.txt").string(), "--frames",
         "100000000", "--data-dir", data.string(), "--dump", (dir / "end.json").string()},
        dir.Path(), dir / "log.txt");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil(pid, [&] { return std::filesystem::exists(data / "prefs.sqlite3"); }));
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string log = platform::ReadFile(dir / "log.txt").value_or("");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_NE(log.find(signal == SIGTERM ? "SIGTERM" : "SIGINT"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(dir / "end.json")) << "the dump is written at the end";
    const std::string board = platform::ReadFile(data / "Save.txt").value_or("");
    EXPECT_NE(board.find("\"Towerlevel\":1"), std::string::npos) << "the bought tower is saved";
  }
}

TEST(StopSignal, AStoppedReplayRemovesItsTemporaryDataDirectory) {
  TempDir dir;
  const RunResult recorded =
      RunKelvarra("--headless --quiet --scene Kelvarra --frames 2 --record " +
                  (dir / "r.jsonl").string() + " --data-dir " + (dir / "data").string());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  // The recording's end moved as far as a replay may reach, so that it plays until stopped.
  std::string text = platform::ReadFile(dir / "r.jsonl").value_or("");
  const size_t end = text.rfind("{\"frame\":2,\"end\":true}");
  ASSERT_NE(end, std::string::npos) << text;
  text = text.substr(0, end) + "{\"frame\":100000000,\"end\":true}\n";
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "long.jsonl", text));

  const std::filesystem::path tmp = dir / "tmp";
  std::filesystem::create_directory(tmp);
  const pid_t pid = Start({"--replay", (dir / "long.jsonl").string()}, tmp, dir / "log.txt");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitUntil(pid, [&] { return HasReplayDirectory(tmp); }));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::string log = platform::ReadFile(dir / "log.txt").value_or("");
  ASSERT_TRUE(WIFEXITED(status)) << log;
  EXPECT_EQ(WEXITSTATUS(status), 0) << log;
  EXPECT_FALSE(HasReplayDirectory(tmp)) << log;
}

}  // namespace
}  // namespace kelvarra::test

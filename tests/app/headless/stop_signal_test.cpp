// SIGTERM and SIGINT end a headless run or replay as a closed window ends the game: the quit
// hook runs, the dump is written, a replay's temporary data directory is removed, exit code 0.

#include "platform/storage/file_io.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

namespace kelvarra::test {
namespace {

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
    const pid_t pid = StartKelvarra(
        {"--headless", "--scene", "Kelvarra", "--script", (dir / "buy.txt").string(), "--frames",
         "100000000", "--data-dir", data.string(), "--dump", (dir / "end.json").string()},
        dir / "log.txt");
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
  const pid_t pid = StartKelvarra({"--replay", (dir / "long.jsonl").string()}, dir / "log.txt",
                                  {"TMPDIR=" + tmp.string()});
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

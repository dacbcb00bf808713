// What a run does with the data directory it is given before it plays: a directory another game
// is running on is refused; temporary files of interrupted saves are cleared; a read-only
// directory is played from without saving.

#include "app/runtime/game_app.h"
#include "platform/services/analytics.h"
#include "platform/storage/data_dir_lock.h"
#include "platform/storage/file_io.h"
#include "platform/storage/prefs_store.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_write_access.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace kelvarra::test {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The kelvarra executable and its content copied under `dir`, readable and runnable by any user:
// the user that a run as root drops to may not reach the build (a checkout under a directory only
// root may enter). The command that runs the copy; nothing when it could not be made.
std::optional<std::string> CopyForAnyUser(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::perms runnable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read;
  std::error_code error;
  fs::create_directories(dir / "content", error);
  if (!error) fs::copy_file(KELVARRA_BINARY, dir / "kelvarra", error);
  if (!error) fs::copy(KELVARRA_CONTENT_DIR, dir / "content", fs::copy_options::recursive, error);
  if (!error) fs::permissions(dir, runnable, error);
  if (!error) fs::permissions(dir / "kelvarra", runnable, error);
  if (!error) fs::permissions(dir / "content", runnable, error);
  for (fs::recursive_directory_iterator entry(dir / "content", error), end; !error && entry != end;
       entry.increment(error)) {
    fs::permissions(entry->path(), entry->is_directory() ? runnable : readable, error);
  }
  if (error) return std::nullopt;
  return (dir / "kelvarra").string() + " --content " + (dir / "content").string();
}

// A game holds its data directory while it runs: a second game there, in this process or as a
// window, a headless run or a replay of kelvarra, is refused with the usage exit code and one line
// naming the first game's process, and writes nothing there; the first keeps all it saved, and the
// directory is free again once it ends.
TEST(DataDirStartUp, ASecondGameOnADirectoryInUseIsRefusedAndTheFirstLosesNothing) {
  TempDir dir;
  const auto data = dir / "data";
  const RunResult recorded =
      RunKelvarra("--headless --quiet --scene Kelvarra --frames 3 --record " +
                  (dir / "r.jsonl").string() + " --data-dir " + (dir / "recording").string());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;

  app::GameOptions options;
  options.dataDir = data.string();
  options.scene = "Kelvarra";
  auto created = app::GameApp::Create(options);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::GameApp>>(created))
      << std::get<std::string>(created);
  auto first = std::move(std::get<std::unique_ptr<app::GameApp>>(created));
  first->Engine().Service<platform::PrefsStore>().SetInt("LockProbe", 7);
  first->Engine().Step(1.0f / 60.0f);
  // The first game's own files are all there before the directory is looked at: its analytics
  // events reach their file on a thread of their own.
  first->Engine().Service<platform::Analytics>().Flush();

  const std::string holder = "(process " + std::to_string(::getpid()) + ")";
  const auto second = app::GameApp::Create(options);
  ASSERT_TRUE(std::holds_alternative<std::string>(second)) << "a second game started";
  EXPECT_NE(std::get<std::string>(second).find(holder), std::string::npos)
      << std::get<std::string>(second);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(data))
    names.insert(entry.path().filename().string());
  const std::string runs[] = {"--headless --frames 2", "--screenshot " + (dir / "s.png").string(),
                              "--replay " + (dir / "r.jsonl").string()};
  for (const std::string& run : runs) {
    SCOPED_TRACE(run);
    const RunResult refused = RunKelvarra(run + " --data-dir " + data.string(),
                                          "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_EQ(Count(refused.output, "\n"), 1u) << refused.output;
    EXPECT_EQ(Count(refused.output, holder), 1u) << refused.output;
  }
  std::set<std::string> namesAfter;
  for (const auto& entry : std::filesystem::directory_iterator(data))
    namesAfter.insert(entry.path().filename().string());
  EXPECT_EQ(namesAfter, names) << "a refused run wrote into the directory";

  first->Engine().Service<platform::PrefsStore>().SetInt("LockProbe", 8);
  first->Engine().AppQuit();
  first.reset();
  const RunResult next = RunKelvarra("--headless --quiet --scene Kelvarra --frames 1 --dump " +
                                     (dir / "next.json").string() + " --data-dir " + data.string());
  ASSERT_EQ(next.exitCode, 0) << next.output;
  const platform::Json dump = platform::Json::parse(*platform::ReadFile(dir / "next.json"));
  EXPECT_EQ(dump["prefs"]["LockProbe"]["value"], 8) << dump["prefs"].dump();
}

// A game killed while it runs frees its directory at once: the run after it plays.
TEST(DataDirStartUp, AKilledGameFreesItsDataDirectory) {
  TempDir dir;
  const auto data = dir / "data";
  std::filesystem::create_directory(data);
  const std::string dataDir = data.string();
  const pid_t first = StartKelvarra({"--headless", "--frames", "100000000", "--data-dir", dataDir},
                                    dir / "first.log");
  ASSERT_GT(first, 0);
  // Until the first game has the lock, which it says by writing its process id there.
  const std::string holding = std::to_string(first) + "\n";
  ASSERT_TRUE(WaitUntil(
      first,
      [&] { return platform::ReadFile(data / platform::DataDirLock::kFileName) == holding; }))
      << "the first game ended: " << platform::ReadFile(dir / "first.log").value_or("");
  const RunResult refused = RunKelvarra("--headless --frames 2 --data-dir " + dataDir);
  EXPECT_EQ(refused.exitCode, 2) << refused.output;
  EXPECT_EQ(Count(refused.output, "(process " + std::to_string(first) + ")"), 1u) << refused.output;
  ::kill(first, SIGKILL);
  ASSERT_EQ(::waitpid(first, nullptr, 0), first);
  const RunResult after = RunKelvarra("--headless --quiet --frames 2 --data-dir " + dataDir);
  EXPECT_EQ(after.exitCode, 0) << after.output;
}

TEST(DataDirStartUp, TemporariesOfInterruptedSavesAreRemovedAndReportedOnce) {
  TempDir dir;
  const auto data = dir / "data";
  std::filesystem::create_directory(data);
  for (const char* name : {"Save.txt.tmp", "Save.txt.tmp-77-3"})
    ASSERT_TRUE(platform::WriteFileAtomic(data / name, "half a save"));

  const RunResult run = RunKelvarra("--headless --frames 2 --data-dir " + data.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(std::filesystem::exists(data / "Save.txt.tmp"));
  EXPECT_FALSE(std::filesystem::exists(data / "Save.txt.tmp-77-3"));
  EXPECT_EQ(Count(run.output, "Save.txt.tmp-77-3"), 1u) << run.output;
}

// A player's progress in a directory the game may not write to is played from, with one warning
// that nothing will be saved.
TEST(DataDirStartUp, AReadOnlyDirectoryIsPlayedFromWithOneWarning) {
  TempDir dir;
  const auto data = dir / "data";
  const auto out = dir / "out";
  std::filesystem::create_directory(out);
  std::filesystem::permissions(out, std::filesystem::perms::all);
  const std::string play = "--headless --quiet --scene Kelvarra --data-dir " + data.string();
  const RunResult first =
      RunKelvarra(play + " --bot buyer --levels 1 --dump " + (out / "first.json").string());
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const platform::Json saved = platform::Json::parse(*platform::ReadFile(out / "first.json"));
  ASSERT_TRUE(saved["prefs"].contains("Level")) << saved["prefs"].dump();

  const std::optional<std::string> kelvarra = CopyForAnyUser(dir / "any-user");
  if (!kelvarra)
    GTEST_SKIP() << "cannot copy the game where a user without root's powers can run it";
  ReadOnlyDirectory readOnly(data);
  RunResult second{};
  const auto failure = RunWithoutRoot([&]() -> std::string {
    second =
        RunKelvarra(play + " --frames 60 --dump " + (out / "second.json").string(), "", *kelvarra);
    if (second.exitCode != 0)
      return "exit code " + std::to_string(second.exitCode) + ": " + second.output;
    return platform::WriteFileAtomic(out / "output.txt", second.output) ? "" : "no output file";
  });
  if (!failure) GTEST_SKIP() << "running as root and cannot take the ids of nobody";
  ASSERT_EQ(*failure, "");
  const std::string output = platform::ReadFile(out / "output.txt").value_or("");
  EXPECT_EQ(Count(output, "read-only"), 1u) << output;
  EXPECT_EQ(Count(output, "[error]"), 0u) << output;
  const platform::Json read = platform::Json::parse(*platform::ReadFile(out / "second.json"));
  EXPECT_EQ(read["prefs"]["Level"], saved["prefs"]["Level"]);
  EXPECT_EQ(read["files"]["Save.txt"], saved["files"]["Save.txt"]);
}

}  // namespace
}  // namespace kelvarra::test

// What a run does with the data directory it is given before it plays: temporary files of
// interrupted saves are cleared; a read-only directory is played from without saving.

#include "platform/storage/file_io.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_write_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kelvarra::test {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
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

  ReadOnlyDirectory readOnly(data);
  RunResult second{};
  const auto failure = RunWithoutRoot([&]() -> std::string {
    second = RunKelvarra(play + " --frames 60 --dump " + (out / "second.json").string());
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

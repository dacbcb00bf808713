/*
 * Checks how a save's temporary files come and go beside the file they are for. Each test lays
 * files out by hand in a fresh directory, calls the file layer, and compares the directory's names
 * or contents with what should be left. A leftover is made by writing to a temporary name
 * directly, so no process has to be killed.
 */
#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace kelvarra::test {

namespace {

std::set<std::string> FilesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// The stream is a temporary, so it is flushed and closed before the function returns and the next
// call sees the whole file.
void WriteFixtureFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace

// A save killed before its rename leaves its temporary file, under a name of that writer's own: no
// later save writes into it or renames it (it may be a second name of a kept version), and
// start-up removes it.
TEST(TempFiles, ASaveLeavesTheTemporaryAKilledSaveLeftForStartUp) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  WriteFixtureFile(path, "old");
  const std::string left = platform::TemporaryPath(path, platform::NewTemporaryTag());
  WriteFixtureFile(left, std::string(5000, 'x'));
  ASSERT_TRUE(platform::WriteFileAtomic(path, "new"));
  EXPECT_EQ(platform::ReadFile(path), "new");
  // The 5000 bytes differ from "new" in length and content, so a save that wrote into this file or
  // renamed it away would fail here.
  EXPECT_EQ(platform::ReadFile(left), std::string(5000, 'x'));
  platform::log::Capture quiet;
  platform::RemoveStaleTemporaryFiles(dir.Path());
  EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"Save.txt"});
}

TEST(TempFiles, StartUpRemovesTemporariesOfBothNamingsAndNothingElse) {
  TempDir dir;
  const std::set<std::string> stale = {"Save.txt.tmp", "SaveTasks.txt.tmp", "Save.txt.tmp-4242-0",
                                       "settings.json.tmp-1-17"};
  // Near misses of the two forms, ".tmp" and ".tmp-number-number" after a file name: nothing
  // before the suffix, one number, a letter or nothing in place of a number, the suffix mid-name,
  // and a directory.
  const std::set<std::string> kept = {"Save.txt",
                                      "prefs.sqlite3",
                                      "prefs.sqlite3-wal",
                                      "analytics.jsonl",
                                      ".tmp",
                                      "Save.txt.tmp-4242",
                                      "Save.txt.tmp-42-x",
                                      "Save.txt.tmp--1",
                                      "Save.txt.tmpfile",
                                      "Save.tmp.txt",
                                      "Save.txt.unreadable-170",
                                      "folder.tmp"};
  for (const std::string& name : stale)
    WriteFixtureFile(dir / name, "left by a killed save");
  for (const std::string& name : kept) {
    if (name == "folder.tmp") {
      std::filesystem::create_directory(dir / name);
    } else {
      WriteFixtureFile(dir / name, "kept");
    }
  }

  platform::log::Capture capture;
  const std::vector<std::string> removed = platform::RemoveStaleTemporaryFiles(dir.Path());
  // Directory order is unspecified, so the names are compared as a set.
  EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), stale);
  EXPECT_EQ(FilesIn(dir.Path()), kept);
  // The whole sweep logs a single line that names every removed file, not a line per file.
  ASSERT_EQ(capture.Lines().size(), 1u) << testing::PrintToString(capture.Lines());
  for (const std::string& name : stale)
    EXPECT_TRUE(capture.Contains(name)) << name;

  // A sweep that finds nothing stays silent, so an ordinary start adds no log line.
  platform::log::Capture again;
  EXPECT_TRUE(platform::RemoveStaleTemporaryFiles(dir.Path()).empty());
  EXPECT_TRUE(again.Lines().empty()) << testing::PrintToString(again.Lines());
}

}  // namespace kelvarra::test

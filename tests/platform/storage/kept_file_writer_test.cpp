#include "platform/storage/kept_file_writer.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/kept_file.h"
#include "tests/platform/storage/power_cut_file_system.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace kelvarra::test {
namespace {

using platform::KeptFileWriter;
using Syncing = KeptFileWriter::Syncing;

std::set<std::string> Names(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

class KeptFiles : public testing::TestWithParam<Syncing> {};

INSTANTIATE_TEST_SUITE_P(Syncing, KeptFiles,
                         testing::Values(Syncing::kInTheBackground, Syncing::kAtFrameEnd),
                         [](const auto& info) {
                           return info.param == Syncing::kInTheBackground ? "InTheBackground"
                                                                          : "AtFrameEnd";
                         });

// Each save is in place when Replace returns, before any sync; the version it replaced is kept
// beside it, also for saves that come faster than the disk syncs them.
TEST_P(KeptFiles, EachSaveIsInPlaceAtOnceWithTheOneItReplacedKept) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  KeptFileWriter files(GetParam());
  ASSERT_TRUE(files.Replace(path, "first"));
  EXPECT_EQ(platform::ReadFile(path), "first");
  EXPECT_FALSE(platform::FileExists(dir / "Save.txt.previous")) << "nothing was replaced";
  ASSERT_TRUE(files.Replace(path, "second"));
  EXPECT_EQ(platform::ReadFile(path), "second");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "first");
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(files.Replace(path, "save " + std::to_string(i)));
  EXPECT_EQ(platform::ReadFile(path), "save 19");
  // The previous version is one of the saves before the last, whole: which one depends on how far
  // the syncing got meanwhile.
  std::set<std::string> earlier = {"first", "second"};
  for (int i = 0; i < 19; ++i)
    earlier.insert("save " + std::to_string(i));
  EXPECT_TRUE(earlier.contains(platform::ReadFile(dir / "Save.txt.previous").value_or("")));
  EXPECT_TRUE(files.SyncNow());
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"Save.txt", "Save.txt.previous"}));

  // Once synced, the next save keeps exactly the one it replaces.
  ASSERT_TRUE(files.Replace(path, "after the sync"));
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "save 19");
}

// Two files in one directory, each with its own previous version; a file written before this
// writer existed is kept as any other.
TEST_P(KeptFiles, FilesKeepTheirOwnPreviousVersions) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "Save.txt", "board before"));
  KeptFileWriter files(GetParam());
  ASSERT_TRUE(files.Replace(dir / "Save.txt", "board"));
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "board before");
  ASSERT_TRUE(files.Replace(dir / "SaveTasks.txt", "tasks"));
  EXPECT_TRUE(files.SyncNow());
  ASSERT_TRUE(files.Replace(dir / "SaveTasks.txt", "tasks again"));
  ASSERT_TRUE(files.Replace(dir / "Save.txt", "board again"));
  EXPECT_TRUE(files.SyncNow());
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt"), "board again");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "board");
  EXPECT_EQ(platform::ReadFile(dir / "SaveTasks.txt"), "tasks again");
  EXPECT_EQ(platform::ReadFile(dir / "SaveTasks.txt.previous"), "tasks");
}

// The frame-end hook syncs what the frame saved when syncing waits for the frame's end; pausing
// and quitting sync in both modes.
TEST_P(KeptFiles, PauseAndQuitLeaveNothingToSync) {
  TempDir dir;
  KeptFileWriter files(GetParam());
  ASSERT_TRUE(files.Replace(dir / "Save.txt", "paused"));
  files.OnAppPause(true);
  ASSERT_TRUE(files.Replace(dir / "Save.txt", "quit"));
  files.OnAppQuit();
  EXPECT_TRUE(files.SyncNow());
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt"), "quit");
}

TEST_P(KeptFiles, AFailedSaveLeavesWhatWasThere) {
  TempDir dir;
  std::filesystem::create_directories(dir / "occupied");
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "occupied" / "inside.txt", "kept"));
  KeptFileWriter files(GetParam());
  {
    platform::log::Capture log;
    EXPECT_FALSE(files.Replace(dir / "occupied", "new"));
    EXPECT_TRUE(log.Contains("the old file is kept")) << testing::PrintToString(log.Lines());
  }
  EXPECT_TRUE(files.SyncNow());
  EXPECT_EQ(platform::ReadFile(dir / "occupied" / "inside.txt"), "kept");
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"occupied"})) << "a temporary was left";
}

// A process killed between keeping the version it replaced and putting the new one in its place
// leaves one file under both names; the next save keeps it and leaves no temporary name behind.
TEST_P(KeptFiles, ASaveOverAFileKeptUnderBothNamesLeavesTwoNames) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "Save.txt", "kept twice"));
  std::filesystem::create_hard_link(dir / "Save.txt", dir / "Save.txt.previous");
  KeptFileWriter files(GetParam());
  ASSERT_TRUE(files.Replace(dir / "Save.txt", "new"));
  EXPECT_TRUE(files.SyncNow());
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"Save.txt", "Save.txt.previous"}));
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt"), "new");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "kept twice");
}

// A killed save can leave the temporary's name on a version kept under another name, which the
// next save must not write into: here a second name of an unrelated file.
TEST_P(KeptFiles, ASaveNeverWritesIntoAFileLeftUnderTheTemporaryName) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "Save.txt", "board"));
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "other.txt", "other"));
  std::filesystem::create_hard_link(dir / "other.txt", dir / "Save.txt.tmp");
  KeptFileWriter files(GetParam());
  ASSERT_TRUE(files.Replace(dir / "Save.txt", "new"));
  EXPECT_TRUE(files.SyncNow());
  EXPECT_EQ(platform::ReadFile(dir / "other.txt"), "other");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt"), "new");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "board");
  EXPECT_EQ(Names(dir.Path()),
            (std::set<std::string>{"Save.txt", "Save.txt.previous", "other.txt"}));
}

// Where names cannot be swapped, saves keep the version they replace through a second name, and
// the writer stops asking for swaps after the first refusal.
TEST(KeptFileWriter, SavesKeepThePreviousVersionWhereNamesCannotBeSwapped) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "old"));
  PowerCutFileSystem noSwap(dir.Path(), /*cutAtStep=*/0);
  noSwap.RefuseSwaps();
  platform::ScopedFileSystem use(noSwap);
  KeptFileWriter files(Syncing::kAtFrameEnd);
  for (const char* board : {"first", "second", "third"}) {
    SCOPED_TRACE(board);
    const std::optional<std::string> before = platform::ReadFile(path);
    ASSERT_TRUE(files.Replace(path, board));
    EXPECT_EQ(platform::ReadFile(path), board);
    EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), before);
    EXPECT_TRUE(files.SyncNow());
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"Save.txt", "Save.txt.previous"}));
  }
  EXPECT_EQ(noSwap.SwapsRefused(), 1);
}

// A process killed right after a save, before the writer's thread could sync anything, leaves the
// new file whole: the operating system holds what was written.
TEST(KeptFileWriter, AProcessKilledAfterASaveLeavesTheNewFile) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "old board"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KeptFileWriter files;
    files.Replace(path, "new board");
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(platform::ReadFile(path), "new board");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "old board");
}

}  // namespace
}  // namespace kelvarra::test

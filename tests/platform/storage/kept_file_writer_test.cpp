#include "platform/storage/kept_file_writer.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/kept_file.h"
#include "tests/platform/storage/directory_names.h"
#include "tests/platform/storage/power_cut_file_system.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

using platform::KeptFileWriter;
using Syncing = KeptFileWriter::Syncing;

// A synced writer keeps, beside each file it saved by swapping names, an empty temporary file made
// for the next save: the directory's names then, the temporary checked empty.
std::multiset<std::string> NamesWithSpare(const std::filesystem::path& dir,
                                          const std::string& file) {
  const std::vector<std::filesystem::path> spares = TemporariesOf(dir, file);
  EXPECT_EQ(spares.size(), 1u) << file << "'s spare";
  for (const auto& spare : spares)
    EXPECT_EQ(platform::ReadFile(spare), "") << spare;
  return NamesIn(dir);
}

ino_t InodeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// In a child process: saves "new board" at `path` through a writer with a thread, with
// `syncFirst` waits until it is durable, and is killed.
void SaveNewBoardAndKill(const std::filesystem::path& path, bool syncFirst) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KeptFileWriter files;
    files.Replace(path, "new board");
    if (syncFirst) files.SyncNow();
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
}

// The operating system's calls, but writes fail with ENOSPC while `full`, and swaps of names with
// EINVAL while `refusesSwaps`.
class FullDisk final : public platform::FileSystem {
 public:
  bool full = false;
  bool refusesSwaps = false;
  int Open(const char* path, int flags, mode_t mode) override {
    return disk_.Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    if (!full) return disk_.Write(fd, data, size);
    errno = ENOSPC;
    return -1;
  }
  int Sync(int fd) override { return disk_.Sync(fd); }
  int Close(int fd) override { return disk_.Close(fd); }
  int Rename(const char* from, const char* to) override { return disk_.Rename(from, to); }
  int Link(const char* existing, const char* name) override { return disk_.Link(existing, name); }
  int Exchange(const char* first, const char* second) override {
    if (!refusesSwaps) return disk_.Exchange(first, second);
    errno = EINVAL;
    return -1;
  }
  int Unlink(const char* path) override { return disk_.Unlink(path); }

 private:
  platform::FileSystem& disk_ = platform::CurrentFileSystem();
};

// How many captured lines contain both parts.
int LinesWith(const platform::log::Capture& log, const std::string& first,
              const std::string& second) {
  int count = 0;
  for (const std::string& line : log.Lines())
    count += line.find(first) != std::string::npos && line.find(second) != std::string::npos;
  return count;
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
  EXPECT_EQ(NamesWithSpare(dir.Path(), "Save.txt"),
            (std::multiset<std::string>{"Save.txt", "Save.txt.previous", "Save.txt.tmp"}));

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
  EXPECT_EQ(NamesIn(dir.Path()), (std::multiset<std::string>{"occupied"}))
      << "a temporary was left";
}

// A process killed between keeping the version it replaced and putting the new one in its place
// leaves one file under both names; the next save keeps it and leaves no temporary name behind.
TEST_P(KeptFiles, ASaveOverAFileKeptUnderBothNamesLeavesTwoNames) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "Save.txt", "kept twice"));
  std::filesystem::create_hard_link(dir / "Save.txt", dir / "Save.txt.previous");
  {
    KeptFileWriter files(GetParam());
    ASSERT_TRUE(files.Replace(dir / "Save.txt", "new"));
    EXPECT_TRUE(files.SyncNow());
    EXPECT_EQ(NamesWithSpare(dir.Path(), "Save.txt"),
              (std::multiset<std::string>{"Save.txt", "Save.txt.previous", "Save.txt.tmp"}));
  }
  EXPECT_EQ(NamesIn(dir.Path()), (std::multiset<std::string>{"Save.txt", "Save.txt.previous"}));
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt"), "new");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "kept twice");
}

// A killed save can leave the temporary's name on a version kept under another name, which the
// next save must not write into: here a second name of an unrelated file.
TEST_P(KeptFiles, ASaveNeverWritesIntoAFileLeftUnderTheTemporaryName) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "Save.txt", "board"));
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "other.txt", "other"));
  KeptFileWriter files(GetParam());
  std::filesystem::create_hard_link(dir / "other.txt", files.TemporaryOf(dir / "Save.txt"));
  ASSERT_TRUE(files.Replace(dir / "Save.txt", "new"));
  EXPECT_TRUE(files.SyncNow());
  EXPECT_EQ(platform::ReadFile(dir / "other.txt"), "other");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt"), "new");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "board");
  EXPECT_EQ(
      NamesWithSpare(dir.Path(), "Save.txt"),
      (std::multiset<std::string>{"Save.txt", "Save.txt.previous", "Save.txt.tmp", "other.txt"}));
}

// The writer's thread makes the next save's temporary ahead: that save writes into it and swaps it
// in, creating nothing, and the writer leaves no temporary behind when it is destroyed.
TEST_P(KeptFiles, TheNextSaveTakesTheSpareMadeAhead) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  {
    KeptFileWriter files(GetParam());
    ASSERT_TRUE(files.Replace(path, "first"));
    EXPECT_TRUE(files.SyncNow());
    EXPECT_EQ(NamesWithSpare(dir.Path(), "Save.txt"),
              (std::multiset<std::string>{"Save.txt", "Save.txt.tmp"}));
    const ino_t spare = InodeOf(files.TemporaryOf(path));
    ASSERT_TRUE(files.Replace(path, "second"));
    EXPECT_EQ(InodeOf(path), spare);
    EXPECT_EQ(platform::ReadFile(path), "second");
    EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "first");
    EXPECT_TRUE(files.SyncNow());
    ASSERT_TRUE(files.Replace(path, "third"));
    EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "second");
  }
  EXPECT_EQ(NamesIn(dir.Path()), (std::multiset<std::string>{"Save.txt", "Save.txt.previous"}));
  EXPECT_EQ(platform::ReadFile(path), "third");
}

// A one-off atomic write of a kept file, as the reader's restore of the previous version makes,
// goes through a temporary of its own: the writer's spare, made ahead, is left for its next save.
TEST_P(KeptFiles, AOneOffWriteOfAKeptFileLeavesTheWritersSpareAlone) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  KeptFileWriter files(GetParam());
  ASSERT_TRUE(files.Replace(path, "first"));
  // The spare is made once this returns.
  EXPECT_TRUE(files.SyncNow());
  ASSERT_TRUE(platform::WriteFileAtomic(path, "restored"));
  platform::log::Capture log;
  EXPECT_TRUE(files.Replace(path, "second"));
  EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
  EXPECT_EQ(platform::ReadFile(path), "second");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "restored");
}

// On a full disk every save of a file fails: that is said once a file, until a save of it
// succeeds again, which is said too; the next failure is then said again. For the kept-file
// writer's saves and one-off atomic writes alike.
TEST(KeptFileWriter, FailedSavesAreSaidOnceAFileUntilOneSucceeds) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept-file writer" : "atomic write");
    TempDir dir;
    const std::string board = (dir / "Save.txt").string();
    const std::string tasks = (dir / "SaveTasks.txt").string();
    FullDisk disk;
    platform::ScopedFileSystem use(disk);
    KeptFileWriter files(Syncing::kAtFrameEnd);
    auto save = [&](const std::string& path, const std::string& text) {
      return kept ? files.Replace(path, text) : platform::WriteFileAtomic(path, text);
    };
    ASSERT_TRUE(save(board, "first"));
    platform::log::Capture log;
    disk.full = true;
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(save(board, "board " + std::to_string(i)));
      EXPECT_FALSE(save(tasks, "tasks " + std::to_string(i)));
    }
    EXPECT_EQ(LinesWith(log, board + ":", "[error]"), 1) << testing::PrintToString(log.Lines());
    EXPECT_EQ(LinesWith(log, tasks + ":", "[error]"), 1) << testing::PrintToString(log.Lines());
    disk.full = false;
    EXPECT_TRUE(save(board, "board again"));
    EXPECT_TRUE(save(board, "board once more"));
    EXPECT_EQ(LinesWith(log, board + ":", "saved again"), 1) << testing::PrintToString(log.Lines());
    EXPECT_EQ(LinesWith(log, tasks + ":", "saved again"), 0) << testing::PrintToString(log.Lines());
    disk.full = true;
    EXPECT_FALSE(save(board, "board lost"));
    EXPECT_EQ(LinesWith(log, board + ":", "[error]"), 2) << testing::PrintToString(log.Lines());
    EXPECT_EQ(platform::ReadFile(board), "board once more");
    disk.full = false;
    EXPECT_TRUE(files.SyncNow());
  }
}

// A writer given the data directory as read-only (said once at start-up) fails its saves there
// without a word, by swaps and by renames alike, however the directory is spelled; a failed save
// into another directory is still said.
TEST(KeptFileWriter, FailedSavesIntoTheDirectorySaidReadOnlyAreNotSaidAgain) {
  for (const char* given : {"data", "data/"}) {
    for (const bool swaps : {true, false}) {
      SCOPED_TRACE(std::string(given) + (swaps ? ", by swaps" : ", by renames"));
      TempDir dir;
      std::filesystem::create_directory(dir / "data");
      const std::string board = (dir / "data" / "Save.txt").string();
      const std::string elsewhere = (dir / "Save.txt").string();
      FullDisk disk;
      disk.refusesSwaps = !swaps;
      platform::ScopedFileSystem use(disk);
      KeptFileWriter files(Syncing::kAtFrameEnd, dir / given);
      // Where swaps are refused, the writer stops asking for them here.
      ASSERT_TRUE(files.Replace(dir / "SaveTasks.txt", "before the disk was full"));
      disk.full = true;
      platform::log::Capture log;
      EXPECT_FALSE(files.Replace(board, "board"));
      EXPECT_FALSE(files.Replace(elsewhere, "board"));
      EXPECT_EQ(LinesWith(log, board, ""), 0) << testing::PrintToString(log.Lines());
      EXPECT_EQ(LinesWith(log, elsewhere + ":", "[error]"), 1)
          << testing::PrintToString(log.Lines());
      disk.full = false;
      EXPECT_TRUE(files.SyncNow());
    }
  }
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
    EXPECT_EQ(NamesIn(dir.Path()), (std::multiset<std::string>{"Save.txt", "Save.txt.previous"}));
  }
  EXPECT_EQ(noSwap.SwapsRefused(), 1);
}

// Swaps given up after a save that swapped (a second file, on a file system that refuses them):
// the first file's next save goes through a second name and a rename, whether the writer's spare
// is waiting or the temporary's name still holds what the last save let go of, which must not be
// written into: here the version that was the previous one, still named so on a disk not yet
// synced.
TEST(KeptFileWriter, SwapsRefusedAfterASaveThatSwappedLeaveNoTemporary) {
  for (const bool synced : {true, false}) {
    SCOPED_TRACE(synced ? "spare waiting" : "what was let go of still named");
    TempDir dir;
    const auto path = dir / "Save.txt";
    ASSERT_TRUE(platform::WriteFileAtomic(path, "old"));
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "Save.txt.previous", "older"));
    PowerCutFileSystem disk(dir.Path(), /*cutAtStep=*/0);
    platform::ScopedFileSystem use(disk);
    {
      KeptFileWriter files(Syncing::kAtFrameEnd);
      ASSERT_TRUE(files.Replace(path, "first"));
      // The temporary's name holds "older", let go of.
      std::filesystem::create_hard_link(files.TemporaryOf(path), dir / "watch");
      if (synced) {
        EXPECT_TRUE(files.SyncNow());
      }
      disk.RefuseSwaps();
      ASSERT_TRUE(files.Replace(dir / "SaveTasks.txt", "tasks"));
      ASSERT_TRUE(files.Replace(path, "second"));
      EXPECT_EQ(platform::ReadFile(path), "second");
      EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "first");
      EXPECT_EQ(platform::ReadFile(dir / "watch"), "older");
      EXPECT_TRUE(files.SyncNow());
      EXPECT_EQ(NamesIn(dir.Path()), (std::multiset<std::string>{"Save.txt", "Save.txt.previous",
                                                                 "SaveTasks.txt", "watch"}));
    }
    EXPECT_EQ(disk.SwapsRefused(), 1);
  }
}

// A process killed right after a save, before the writer's thread could sync anything, leaves the
// new file whole: the operating system holds what was written.
TEST(KeptFileWriter, AProcessKilledAfterASaveLeavesTheNewFile) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "old board"));
  ASSERT_NO_FATAL_FAILURE(SaveNewBoardAndKill(path, /*syncFirst=*/false));
  EXPECT_EQ(platform::ReadFile(path), "new board");
  EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "old board");
}

// A process killed while its writer held a spare leaves an empty temporary beside the file, under
// a name of that writer's own: start-up removes it, and a save made without that leaves it alone.
TEST(KeptFileWriter, ASpareLeftByAKilledProcessIsRemovedAtStartUpAndNeverWrittenInto) {
  for (const bool startUpCleans : {true, false}) {
    SCOPED_TRACE(startUpCleans ? "start-up removes it" : "the next save leaves it");
    TempDir dir;
    const auto path = dir / "Save.txt";
    ASSERT_TRUE(platform::WriteFileAtomic(path, "old board"));
    ASSERT_NO_FATAL_FAILURE(SaveNewBoardAndKill(path, /*syncFirst=*/true));
    EXPECT_EQ(NamesWithSpare(dir.Path(), "Save.txt"),
              (std::multiset<std::string>{"Save.txt", "Save.txt.previous", "Save.txt.tmp"}));
    const std::vector<std::filesystem::path> left = TemporariesOf(dir.Path(), "Save.txt");
    ASSERT_EQ(left.size(), 1u);
    if (startUpCleans) {
      platform::log::Capture quiet;
      EXPECT_EQ(platform::RemoveStaleTemporaryFiles(dir.Path()),
                (std::vector<std::string>{left[0].filename().string()}));
    }
    // A second name, to see that the save does not write into the spare left.
    if (!startUpCleans) std::filesystem::create_hard_link(left[0], dir / "watch");
    {
      KeptFileWriter files;
      ASSERT_TRUE(files.Replace(path, "after the restart"));
      EXPECT_TRUE(files.SyncNow());
    }
    std::multiset<std::string> expected = {"Save.txt", "Save.txt.previous"};
    if (!startUpCleans) {
      EXPECT_EQ(platform::ReadFile(dir / "watch"), "");
      std::filesystem::remove(dir / "watch");
      expected.insert("Save.txt.tmp");
    }
    EXPECT_EQ(NamesIn(dir.Path()), expected);
    EXPECT_EQ(platform::ReadFile(path), "after the restart");
    EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), "new board");
  }
}

}  // namespace
}  // namespace kelvarra::test

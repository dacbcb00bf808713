#include "platform/storage/file_io.h"

#include "platform/core/log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace kelvarra::test {

namespace {

void WritePlain(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// Names in `dir` other than `keep`: temporary files a writer failed to clean up.
std::vector<std::string> OtherFiles(const std::filesystem::path& dir, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace

TEST(FileIo, ReadsWholeFilesIncludingBinaryBytes) {
  TempDir dir;
  std::string contents = "line one\nline two\r\n";
  contents += std::string("\0\xff\x01", 3);
  contents += std::string(200000, 'x');
  WritePlain(dir / "save.txt", contents);

  EXPECT_TRUE(platform::FileExists(dir / "save.txt"));
  EXPECT_EQ(platform::ReadFile(dir / "save.txt"), contents);

  WritePlain(dir / "empty.txt", "");
  EXPECT_EQ(platform::ReadFile(dir / "empty.txt"), std::string());
}

TEST(FileIo, MissingFilesAreQuietUnreadableOnesLogged) {
  TempDir dir;
  platform::log::Capture capture;
  EXPECT_FALSE(platform::FileExists(dir / "missing.txt"));
  EXPECT_EQ(platform::ReadFile(dir / "missing.txt"), std::nullopt);
  EXPECT_TRUE(capture.Lines().empty());

  std::filesystem::create_directory(dir / "folder");
  EXPECT_FALSE(platform::FileExists(dir / "folder"));
  EXPECT_EQ(platform::ReadFile(dir / "folder"), std::nullopt);
  EXPECT_TRUE(capture.Contains((dir / "folder").string()))
      << testing::PrintToString(capture.Lines());
}

TEST(FileIo, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFiles) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "first"));
  EXPECT_EQ(platform::ReadFile(path), "first");
  ASSERT_TRUE(platform::WriteFileAtomic(path, "second, longer contents"));
  EXPECT_EQ(platform::ReadFile(path), "second, longer contents");
  ASSERT_TRUE(platform::WriteFileAtomic(path, ""));
  EXPECT_EQ(platform::ReadFile(path), "");
  EXPECT_TRUE(OtherFiles(dir.Path(), "Save.txt").empty());
}

TEST(FileIo, FailedAtomicWriteKeepsTheOldFileAndIsLogged) {
  TempDir dir;
  struct Case {
    const char* name;
    std::filesystem::path target;
  };
  std::filesystem::create_directory(dir / "occupied");
  WritePlain(dir / "occupied" / "inside.txt", "kept");
  const Case cases[] = {
      {"missing directory", dir / "no-such-dir" / "Save.txt"},
      {"a directory in the way", dir / "occupied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::log::Capture capture;
    EXPECT_FALSE(platform::WriteFileAtomic(c.target, "new contents"));
    EXPECT_EQ(capture.Lines().size(), 1u) << testing::PrintToString(capture.Lines());
    EXPECT_TRUE(capture.Contains(c.target.string()));
  }
  EXPECT_EQ(platform::ReadFile(dir / "occupied" / "inside.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-dir"));
  EXPECT_TRUE(OtherFiles(dir.Path(), "occupied").empty()) << "temporary files left behind";
}

// A writer replacing a file in a loop is killed at a random moment, a few hundred times; the file
// must always hold one of the two contents, whole.
TEST(FileIo, AtomicWriteKilledAtRandomMomentsNeverLeavesATornFile) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  // Large enough that a write takes many system calls; the two differ in every byte.
  const std::string contentsA(1 << 20, 'a');
  const std::string contentsB((1 << 20) + 4096, 'b');
  ASSERT_TRUE(platform::WriteFileAtomic(path, contentsA));

  // Each child starts by writing the contents the file does not hold, then alternates; it
  // reports every write it finished with a byte on `finished`.
  auto startWriter = [&](bool writeB, int finished) {
    const pid_t child = fork();
    if (child == 0) {
      for (bool b = writeB;; b = !b) {
        platform::WriteFileAtomic(path, b ? contentsB : contentsA);
        if (write(finished, "w", 1) != 1) _exit(1);
      }
    }
    return child;
  };

  // Kills land anywhere from before the first write to well into the second, however fast or
  // loaded the machine: the range starts at twice what a fresh child takes for one write, grows
  // after a kill that came before any write finished and shrinks after one that came after two.
  const auto started = std::chrono::steady_clock::now();
  const pid_t probe = fork();
  ASSERT_GE(probe, 0);
  if (probe == 0) _exit(platform::WriteFileAtomic(path, contentsA) ? 0 : 1);
  int probeStatus = 0;
  ASSERT_EQ(waitpid(probe, &probeStatus, 0), probe);
  const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  constexpr int64_t kLongestWindowMicroseconds = 2'000'000;
  int64_t windowMicroseconds =
      std::clamp<int64_t>(2 * oneWrite.count(), 1, kLongestWindowMicroseconds);
  std::mt19937 generator(2024);

  // A few hundred kills, and more while one of the two outcomes has not happened yet.
  constexpr int kTrials = 300;
  constexpr int kMostTrials = 1000;
  bool holdsB = false;
  int replaced = 0;
  int kept = 0;
  for (int trial = 0; trial < kTrials || ((replaced == 0 || kept == 0) && trial < kMostTrials);
       ++trial) {
    int finished[2];
    ASSERT_EQ(pipe(finished), 0);
    const pid_t child = startWriter(!holdsB, finished[1]);
    ASSERT_GE(child, 0);
    close(finished[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(0, windowMicroseconds)(generator)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    int writesFinished = 0;
    for (char byte; read(finished[0], &byte, 1) == 1;)
      ++writesFinished;
    close(finished[0]);
    if (writesFinished == 0) {
      windowMicroseconds = std::min(windowMicroseconds * 5 / 4 + 1, kLongestWindowMicroseconds);
    } else if (writesFinished >= 2) {
      windowMicroseconds = std::max<int64_t>(windowMicroseconds * 4 / 5, 1);
    }

    const auto contents = platform::ReadFile(path);
    ASSERT_TRUE(contents.has_value()) << "trial " << trial;
    const bool nowB = *contents == contentsB;
    if (!nowB && *contents != contentsA)
      FAIL() << "trial " << trial << ": torn file of " << contents->size() << " bytes";
    (nowB == holdsB ? kept : replaced)++;
    holdsB = nowB;
    // What the next start does with the temporary the killed write left.
    platform::log::Capture quiet;
    platform::RemoveStaleTemporaryFiles(dir.Path());
  }
  // Both outcomes happened, so kills did land before, during and after replacements.
  EXPECT_GT(replaced, 0);
  EXPECT_GT(kept, 0);
}

}  // namespace kelvarra::test

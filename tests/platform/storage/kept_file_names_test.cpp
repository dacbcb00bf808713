#include "platform/storage/kept_file_names.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/file_system.h"
#include "tests/platform/storage/directory_names.h"
#include "tests/platform/storage/power_cut_file_system.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace kelvarra::test {
namespace {

using platform::Kept;
using platform::KeptFileNames;

constexpr uint64_t kTag = 7;

void Put(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One save by swapping names, from each state the file's names can be in: what it reports, and
// what the names hold afterwards.
TEST(KeptFileNames, ASwapPutsTheNewVersionInPlaceAndKeepsTheOneItReplaced) {
  struct Case {
    const char* name;
    std::optional<std::string> atPath, atPrevious;
    bool mayKeep;
    // Expected: the previous version's text afterwards, how it was kept, and whether the
    // temporary's name holds what the save let go of.
    std::optional<std::string> previousAfter;
    Kept kept;
    bool letGo;
  };
  const Case cases[] = {
      {"first save", std::nullopt, std::nullopt, true, std::nullopt, Kept::kNothing, false},
      {"no previous yet", "old", std::nullopt, true, "old", Kept::kLinked, false},
      {"previous swapped out", "old", "older", true, "old", Kept::kLinked, true},
      {"not to keep", "old", "older", false, "older", Kept::kNothing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KeptFileNames names(dir / "Save.txt", kTag);
    if (c.atPath) Put(names.path, *c.atPath);
    if (c.atPrevious) Put(names.previous, *c.atPrevious);
    PowerCutFileSystem disk(dir.Path(), /*cutAtStep=*/0);
    platform::ScopedFileSystem use(disk);

    const platform::SwapResult result =
        platform::ReplaceBySwapping(disk, names, "new", c.mayKeep, /*spare=*/-1,
                                    /*readOnlyDirectory=*/{});
    EXPECT_TRUE(result.swapped);
    EXPECT_FALSE(result.refused);
    ASSERT_GE(result.fd, 0);
    EXPECT_EQ(result.spare, -1);
    EXPECT_EQ(result.kept, c.kept);
    EXPECT_EQ(result.letGo, c.letGo);
    disk.Close(result.fd);
    EXPECT_EQ(platform::ReadFile(names.path), "new");
    EXPECT_EQ(
        platform::FileExists(names.previous) ? platform::ReadFile(names.previous) : std::nullopt,
        c.previousAfter);
    EXPECT_EQ(platform::FileExists(names.temporary), c.letGo);
  }
}

// Where the file system refuses to swap, or the file's name holds a directory, the swap leaves
// the names as they were for the renames to do the save, and gives back a spare it did not use.
TEST(KeptFileNames, ASwapThatCannotBeMadeLeavesTheNamesAsTheyWere) {
  for (const bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "swaps refused" : "a directory at the file's name");
    TempDir dir;
    const KeptFileNames names(dir / "Save.txt", kTag);
    if (refuse) {
      Put(names.path, "old");
    } else {
      std::filesystem::create_directory(names.path);
    }
    PowerCutFileSystem disk(dir.Path(), /*cutAtStep=*/0);
    if (refuse) disk.RefuseSwaps();
    platform::ScopedFileSystem use(disk);
    const int spare = platform::CreateSpareTemporary(names.temporary);
    ASSERT_GE(spare, 0);

    const platform::SwapResult result =
        platform::ReplaceBySwapping(disk, names, "new", /*mayKeep=*/true, spare,
                                    /*readOnlyDirectory=*/{});
    EXPECT_FALSE(result.swapped);
    EXPECT_EQ(result.refused, refuse);
    EXPECT_EQ(result.fd, -1);
    EXPECT_EQ(result.kept, Kept::kNothing);
    EXPECT_FALSE(result.letGo);
    if (refuse) {
      EXPECT_EQ(result.spare, -1) << "written into, then closed";
      EXPECT_EQ(platform::ReadFile(names.path), "old");
      EXPECT_EQ(NamesIn(dir.Path()), (std::multiset<std::string>{"Save.txt"}));
    } else {
      EXPECT_EQ(result.spare, spare);
      disk.Close(result.spare);
      EXPECT_TRUE(std::filesystem::is_directory(names.path));
    }
  }
}

// The renames' save, on a file system without swaps: the version replaced is kept through a
// second name, and the new one is in place.
TEST(KeptFileNames, RenamingKeepsTheVersionReplacedThroughASecondName) {
  TempDir dir;
  const KeptFileNames names(dir / "Save.txt", kTag);
  Put(names.path, "old");
  Put(names.previous, "older");
  PowerCutFileSystem disk(dir.Path(), /*cutAtStep=*/0);
  disk.RefuseSwaps();
  platform::ScopedFileSystem use(disk);
  const platform::RenameResult result =
      platform::ReplaceByRenaming(disk, names, "new", /*mayKeep=*/true, /*writersOwn=*/false,
                                  /*readOnlyDirectory=*/{});
  ASSERT_GE(result.fd, 0);
  disk.Close(result.fd);
  EXPECT_EQ(result.kept, Kept::kLinked);
  EXPECT_EQ(platform::ReadFile(names.path), "new");
  EXPECT_EQ(platform::ReadFile(names.previous), "old");
  EXPECT_EQ(NamesIn(dir.Path()), (std::multiset<std::string>{"Save.txt", "Save.txt.previous"}));
}

// A process killed at any step of a save, by swaps or by renames: the file's name holds the old
// version or the new one, whole, and the previous version's name never goes missing; what the
// result reports is what the names hold.
TEST(KeptFileNames, AKilledSaveLeavesEachNameHoldingAWholeVersion) {
  for (const bool swaps : {true, false}) {
    SCOPED_TRACE(swaps ? "by swaps" : "by renames");
    for (int cutAt = 1;; ++cutAt) {
      SCOPED_TRACE("killed at step " + std::to_string(cutAt));
      TempDir dir;
      const KeptFileNames names(dir / "Save.txt", kTag);
      Put(names.path, "old");
      Put(names.previous, "older");
      PowerCutFileSystem disk(dir.Path(), cutAt);
      if (!swaps) disk.RefuseSwaps();
      int fd = -1;
      Kept kept = Kept::kNothing;
      {
        platform::ScopedFileSystem use(disk);
        platform::log::Capture quiet;
        if (swaps) {
          const platform::SwapResult result =
              platform::ReplaceBySwapping(disk, names, "new", /*mayKeep=*/true, /*spare=*/-1,
                                          /*readOnlyDirectory=*/{});
          ASSERT_TRUE(result.swapped);
          fd = result.fd;
          kept = result.kept;
        } else {
          const platform::RenameResult result = platform::ReplaceByRenaming(
              disk, names, "new", /*mayKeep=*/true, /*writersOwn=*/false,
              /*readOnlyDirectory=*/{});
          fd = result.fd;
          kept = result.kept;
        }
      }
      const std::optional<std::string> atPath = platform::ReadFile(names.path);
      const std::optional<std::string> atPrevious = platform::ReadFile(names.previous);
      EXPECT_TRUE(atPath == "old" || atPath == "new") << atPath.value_or("missing");
      EXPECT_TRUE(atPrevious == "older" || atPrevious == "old") << atPrevious.value_or("missing");
      EXPECT_EQ(atPath == "new", fd >= 0);
      EXPECT_EQ(atPrevious == "old", kept == Kept::kLinked);
      if (fd >= 0) disk.Close(fd);
      if (!disk.WasCut()) {
        EXPECT_EQ(atPath, "new");
        EXPECT_EQ(atPrevious, "old");
        break;
      }
    }
  }
}

}  // namespace
}  // namespace kelvarra::test

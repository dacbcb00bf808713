// Saves stopped at every step by a simulated power cut or kill: what is left must read as the old
// state or the new one, whole, and a save reported as done must survive.

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/file_system.h"
#include "platform/storage/kept_file.h"
#include "platform/storage/kept_file_writer.h"
#include "platform/storage/prefs_store.h"
#include "tests/platform/storage/directory_names.h"
#include "tests/platform/storage/power_cut_file_system.h"
#include "tests/platform/storage/power_cut_vfs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace kelvarra::test {

namespace {

// A board file as the game writes it, before and after a tower was bought.
const std::string kOldBoard = R"({"PlatformTower":[{"PlaceIndex":0,"Towerlevel":1}]})";
const std::string kNewBoard =
    R"({"PlatformTower":[{"PlaceIndex":0,"Towerlevel":2},{"PlaceIndex":3,"Towerlevel":1}]})";

using Prefs = std::map<std::string, int32_t>;

Prefs PrefsOf(const platform::PrefsStore& store) {
  Prefs prefs;
  for (const platform::PrefsEntry& entry : store.Entries())
    prefs[entry.key] = entry.intValue;
  return prefs;
}

// Enough keys that a transaction spans several pages of the database and its log.
Prefs ProgressAtLevel(int level) {
  Prefs prefs{{"Level", level}};
  for (int i = 0; i < 400; ++i)
    prefs["Tower" + std::to_string(i) + "Stars"] = level * 1000 + i;
  return prefs;
}

}  // namespace

TEST(PowerCut, BoardSaveLeavesTheOldBoardOrTheNewOneAtEveryStep) {
  struct Case {
    const char* name;
    std::optional<std::string> before;
    // Left by an earlier save that was killed before its rename.
    bool staleTemporary;
  };
  const Case cases[] = {
      {"first save", std::nullopt, false},
      {"replacing a save", kOldBoard, false},
      {"replacing a save, a temporary left over", kOldBoard, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int steps = 0;
    for (int cutAt = 1;; ++cutAt) {
      SCOPED_TRACE("power cut at step " + std::to_string(cutAt));
      TempDir dir;
      const auto path = dir / "Save.txt";
      if (c.before) std::ofstream(path, std::ios::binary) << *c.before;
      if (c.staleTemporary) std::ofstream(dir / "Save.txt.tmp") << "{\"PlatformTower\":[{";

      PowerCutFileSystem disk(dir.Path(), cutAt);
      bool saved;
      {
        platform::ScopedFileSystem use(disk);
        platform::log::Capture quiet;
        saved = platform::WriteFileAtomic(path, kNewBoard);
      }
      disk.PowerOff();

      // At most the one temporary is left; start-up clears it.
      std::set<std::string> allowed = {"Save.txt", "Save.txt.tmp"};
      for (const std::string& name : NamesIn(dir.Path()))
        EXPECT_TRUE(allowed.contains(name)) << name;
      platform::RemoveStaleTemporaryFiles(dir.Path());
      const std::optional<std::string> after =
          platform::FileExists(path) ? platform::ReadFile(path) : std::nullopt;
      if (saved) {
        EXPECT_EQ(after, kNewBoard) << "a save reported as done was lost";
      } else {
        EXPECT_TRUE(after == c.before || after == kNewBoard)
            << "torn or lost: " << after.value_or("<missing>");
      }
      if (!disk.WasCut()) {
        steps = disk.Steps();
        break;
      }
    }
    // Creation, write, sync, rename and the directory's sync were each cut.
    EXPECT_EQ(steps, 5);
  }
}

// A process killed at any step of a save leaves the old or new file whole and at most the one
// temporary, which the next start removes, so that killed saves never pile up files.
TEST(PowerCut, KilledSavesLeaveAtMostOneTemporary) {
  TempDir dir;
  const auto path = dir / "Save.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(path, kOldBoard));
  for (int killAt = 1; killAt <= 5; ++killAt) {
    SCOPED_TRACE("killed at step " + std::to_string(killAt));
    PowerCutFileSystem disk(dir.Path(), killAt);
    {
      platform::ScopedFileSystem use(disk);
      platform::log::Capture quiet;
      platform::WriteFileAtomic(path, killAt % 2 ? kNewBoard : kOldBoard);
    }
    const auto contents = platform::ReadFile(path);
    EXPECT_TRUE(contents == kOldBoard || contents == kNewBoard) << contents.value_or("<missing>");
    EXPECT_LE(NamesIn(dir.Path()).size(), 2u) << testing::PrintToString(NamesIn(dir.Path()));
    platform::log::Capture quiet;
    platform::RemoveStaleTemporaryFiles(dir.Path());
    EXPECT_EQ(NamesIn(dir.Path()), std::multiset<std::string>{"Save.txt"});
  }
}

// Saves through the writer of kept files, which replaces the file in the frame and syncs it
// afterwards, cut at every step of the saves and of the syncing, also when saves overlap: two in
// one frame, and saves made while the one before is being synced. After the cut the board read
// back (the newest file, else the previous version) is one of the boards the player had, whole;
// the previous version is always whole; once a sync has reported the saves durable, the newest
// board survives.
TEST(PowerCut, KeptSavesLeaveAWholeBoardAtEveryStepWhenTheyOverlap) {
  const std::string kOlder = R"({"PlatformTower":[]})";
  const std::string kSaves[] = {
      kNewBoard,
      R"({"PlatformTower":[{"PlaceIndex":0,"Towerlevel":3}]})",
      R"({"PlatformTower":[{"PlaceIndex":1,"Towerlevel":3}]})",
  };
  struct Case {
    const char* name;
    int inFrame;                // saves in the frame, before any sync
    int whileSyncing;           // saves made while the first batch is being synced
    const char* previousAtEnd;  // which board Save.txt.previous holds once all is synced
  };
  const Case cases[] = {
      {"one save", 1, 0, "old"},
      {"two saves in one frame", 2, 0, "save 1"},
      // The first save's version is still to sync when the third comes: it stays the previous.
      {"three saves in one frame", 3, 0, "save 1"},
      {"a save while the previous one is synced", 1, 1, "save 1"},
      // The third was written after the batch began: the second is not kept in its place.
      {"two saves while the previous one is synced", 1, 2, "save 1"},
  };
  const std::map<std::string, std::string> names = {{"older", kOlder},
                                                    {"old", kOldBoard},
                                                    {"save 1", kSaves[0]},
                                                    {"save 2", kSaves[1]},
                                                    {"save 3", kSaves[2]}};
  auto whole = [&](const std::optional<std::string>& text) {
    for (const auto& [name, board] : names) {
      if (text == board) return name;
    }
    return std::string(text ? "torn: " + *text : "missing");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int saves = c.inFrame + c.whileSyncing;
    const std::string newest = "save " + std::to_string(saves);
    int steps = 0;
    for (int cutAt = 1;; ++cutAt) {
      SCOPED_TRACE("power cut at step " + std::to_string(cutAt));
      TempDir dir;
      const auto path = dir / "Save.txt";
      std::ofstream(path, std::ios::binary) << kOldBoard;
      std::ofstream(dir / "Save.txt.previous", std::ios::binary) << kOlder;

      PowerCutFileSystem disk(dir.Path(), cutAt);
      bool durable = false;
      // The newest board a save reported in place; a failed save leaves the one before.
      std::string saved = "old";
      {
        platform::ScopedFileSystem use(disk);
        platform::log::Capture quiet;
        platform::KeptFileWriter files(platform::KeptFileWriter::Syncing::kAtFrameEnd);
        int next = 0;
        auto save = [&] {
          if (files.Replace(path, kSaves[next])) saved = "save " + std::to_string(next + 1);
          ++next;
        };
        while (next < c.inFrame)
          save();
        disk.BeforeFirstFileSync([&] {
          for (int i = 0; i < c.whileSyncing; ++i)
            save();
        });
        // The first batch; the second syncs what was saved during the first.
        files.SyncNow();
        durable = files.SyncNow();
      }
      disk.PowerOff();

      // Besides the two files, at most the temporaries of a save that was cut.
      std::set<std::string> allowed = {"Save.txt", "Save.txt.previous", "Save.txt.tmp",
                                       "Save.txt.previous.tmp"};
      for (const std::string& name : NamesIn(dir.Path()))
        EXPECT_TRUE(allowed.contains(name)) << name;
      const std::string previous = whole(platform::ReadFile(dir / "Save.txt.previous"));
      EXPECT_FALSE(previous.starts_with("torn") || previous == "missing") << previous;
      platform::RemoveStaleTemporaryFiles(dir.Path());
      platform::log::Capture restart;
      const std::string board = whole(
          platform::ReadKeptFile(path, [&](const std::string& text) -> std::optional<std::string> {
            if (whole(text).starts_with("torn")) return "not a whole board";
            return std::nullopt;
          }));
      EXPECT_FALSE(board.starts_with("torn") || board == "missing") << board;
      if (durable) {
        EXPECT_EQ(board, saved) << "saves reported durable were lost";
      }
      if (!disk.WasCut()) {
        EXPECT_TRUE(durable);
        EXPECT_EQ(board, newest);
        EXPECT_EQ(previous, c.previousAtEnd);
        steps = disk.Steps();
        break;
      }
    }
    // At least each save's link, creation, write and rename, and a sync of a file and of the
    // directory.
    EXPECT_GE(steps, 4 * saves + 2);
    std::printf("%s: %d steps walked\n", c.name, steps);
  }
}

// A save into the temporary the writer made ahead after the save before, cut at every step of
// both saves and of their syncing: the board read back is whole and one the player had, the newest
// once the saves are reported durable. Uncut, the second save only writes and swaps two names.
TEST(PowerCut, ASaveIntoTheSpareLeavesAWholeBoardAtEveryStep) {
  const std::string kSecond = R"({"PlatformTower":[{"PlaceIndex":0,"Towerlevel":3}]})";
  auto whole = [&](const std::optional<std::string>& text) {
    return text == kOldBoard || text == kNewBoard || text == kSecond;
  };
  for (int cutAt = 1;; ++cutAt) {
    SCOPED_TRACE("power cut at step " + std::to_string(cutAt));
    TempDir dir;
    const auto path = dir / "Save.txt";
    std::ofstream(path, std::ios::binary) << kOldBoard;

    PowerCutFileSystem disk(dir.Path(), cutAt);
    bool durable = false;
    std::string saved = kOldBoard;
    int secondSaveSteps = 0;
    {
      platform::ScopedFileSystem use(disk);
      platform::log::Capture quiet;
      platform::KeptFileWriter files(platform::KeptFileWriter::Syncing::kAtFrameEnd);
      if (files.Replace(path, kNewBoard)) saved = kNewBoard;
      files.SyncNow();
      const int before = disk.Steps();
      if (files.Replace(path, kSecond)) saved = kSecond;
      secondSaveSteps = disk.Steps() - before;
      durable = files.SyncNow();
    }
    disk.PowerOff();

    const std::set<std::string> allowed = {"Save.txt", "Save.txt.previous", "Save.txt.tmp"};
    for (const std::string& name : NamesIn(dir.Path()))
      EXPECT_TRUE(allowed.contains(name)) << name;
    platform::RemoveStaleTemporaryFiles(dir.Path());
    platform::log::Capture restart;
    const std::optional<std::string> board =
        platform::ReadKeptFile(path, [&](const std::string& text) -> std::optional<std::string> {
          if (!whole(text)) return "not a whole board";
          return std::nullopt;
        });
    EXPECT_TRUE(whole(board)) << board.value_or("<missing>");
    if (durable) {
      EXPECT_EQ(board, saved) << "saves reported durable were lost";
    }
    if (!disk.WasCut()) {
      EXPECT_TRUE(durable);
      EXPECT_EQ(board, kSecond);
      EXPECT_EQ(platform::ReadFile(dir / "Save.txt.previous"), kNewBoard);
      // Its write and the two swaps: no creation, no removal.
      EXPECT_EQ(secondSaveSteps, 3);
      break;
    }
  }
}

// The store's writes at the end of a frame, on pause and on quit, cut at every write, truncation,
// sync and deletion SQLite makes: the next start reads the old progress or the new, never a mix,
// and never a damaged file. A write synced to disk (pause, quit) survives the cut.
TEST(PowerCut, PrefsFlushesLeaveTheOldProgressOrTheNewOneAtEveryStep) {
  using Store = platform::PrefsStore;
  struct Case {
    const char* name;
    // Saves the new progress; returns once the save is meant to survive a power cut.
    std::function<void(Store&)> save;
  };
  const Case cases[] = {
      {"pause", [](Store& store) { store.OnAppPause(true); }},
      {"frame, then quit",
       [](Store& store) {
         store.OnFrameEnd();
         store.OnAppQuit();
       }},
  };
  const Prefs before = ProgressAtLevel(3);
  const Prefs after = ProgressAtLevel(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int steps = 0;
    for (int cutAt = 1;; ++cutAt) {
      SCOPED_TRACE("power cut at step " + std::to_string(cutAt));
      TempDir dir;
      {
        Store store(dir.Path());
        for (const auto& [key, value] : before)
          store.SetInt(key, value);
      }

      bool durable = false;
      bool cut;
      {
        platform::log::Capture quiet;
        PowerCutVfs disk(cutAt);
        {
          Store store(dir.Path());
          for (const auto& [key, value] : after)
            store.SetInt(key, value);
          c.save(store);
          durable = !disk.WasCut();
        }
        disk.PowerOff();
        cut = disk.WasCut();
        steps = disk.Steps();
      }

      platform::log::Capture restart;
      const Store store(dir.Path());
      const Prefs read = PrefsOf(store);
      if (durable) {
        EXPECT_EQ(read, after) << "a synced save was lost";
      } else {
        EXPECT_TRUE(read == before || read == after)
            << read.size() << " keys, Level " << (read.contains("Level") ? read.at("Level") : -1);
      }
      EXPECT_FALSE(restart.Contains("damaged")) << testing::PrintToString(restart.Lines());
      if (!cut) break;
    }
    // At least the log's pages, its sync, the copy into the database and that file's sync.
    EXPECT_GT(steps, 4);
    std::printf("%s: %d steps walked\n", c.name, steps);
  }
}

}  // namespace kelvarra::test

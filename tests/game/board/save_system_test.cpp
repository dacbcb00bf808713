/*
 * Saves a board to Save.txt and restores it, checking both the bytes written and the towers shown.
 * The first step restores from the file, so a test puts its file in place before that step; saves
 * come from SaveData, a pause or a quit. A file that cannot be read or fully used is moved to a
 * name starting with Save.txt.unreadable-, while the good version a save replaces goes to
 * Save.txt.previous.
 */
#include "tests/game/board_fixture.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/kept_file_writer.h"
#include "tests/support/failing_reads.h"
#include "tests/support/leaving_hooks.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;

// Reads the expected text from the source tree; value() throws when there is no text, so a missing
// file fails the test instead of comparing as empty.
std::string Fixture(const std::string& name) {
  return platform::ReadFile(std::string(KELVARRA_SOURCE_DIR) + "/tests/fixtures/save/" + name)
      .value();
}

std::filesystem::path SavePath(GameWorld& world) {
  return world.dataDir / "Save.txt";
}

TEST(SaveFile, WritesTheBoardByteForByte) {
  GameWorld world;
  BoardFixture board(world, 6);
  world.Step();
  board.PlaceTower(0, 2);
  board.PlaceTower(3, 1);
  // No step is needed after placing: the save reads the board as it stands, and the new towers
  // already count.
  board.save->SaveData();
  EXPECT_EQ(platform::ReadFile(SavePath(world)), Fixture("six_platforms.txt"));

  GameWorld emptyWorld;
  BoardFixture empty(emptyWorld, 4);
  emptyWorld.Step();
  empty.save->SaveData();
  EXPECT_EQ(platform::ReadFile(SavePath(emptyWorld)), Fixture("four_empty.txt"));

  // With no platforms listed the save still writes a complete file with an empty array.
  empty.save->platforms.clear();
  empty.save->SaveData();
  EXPECT_EQ(platform::ReadFile(SavePath(emptyWorld)), "{\"PlatformTower\":[]}");
}

TEST(SaveFile, ATowerDestroyedThisFrameNoLongerCounts) {
  GameWorld world;
  BoardFixture board(world, 2);
  world.Step();
  Tower& tower = board.PlaceTower(1, 4);
  world.Step();
  // No step follows, so the frame in which the tower is destroyed has not ended when the save
  // runs; its platform is written as -1, like one that never had a tower.
  world.Scene().Destroy(tower.Object());
  board.save->SaveData();
  EXPECT_EQ(platform::ReadFile(SavePath(world)),
            "{\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":-1},"
            "{\"PlaceIndex\":1,\"Towerlevel\":-1}]}");
}

TEST(SaveFile, RestoresBeforeTheFirstFrameOnAnyBoardSize) {
  for (int platforms : {6, 8}) {
    SCOPED_TRACE(platforms);
    GameWorld world;
    ASSERT_TRUE(platform::WriteFileAtomic(SavePath(world), Fixture("six_platforms.txt")));
    BoardFixture board(world, platforms);
    world.Step();
    // The file lists six platforms; on the board of eight the last two are not in it and stay
    // empty.
    std::vector<int> expected(platforms, 0);
    expected[0] = 2;
    expected[3] = 1;
    EXPECT_EQ(board.Levels(), expected);
    world.Step();
    EXPECT_EQ(board.manager->Towers.size(), 2u);  // the restored towers registered
  }
}

// Levels go by an entry's place in the array, not by its PlaceIndex: in the last case the second
// entry has no PlaceIndex and its level 4 shows on platform 1. A level of 0 or -1 is skipped and
// the restore goes on, while level 11 or place index 9 ends it, so the valid level 2 after them is
// not restored.
TEST(SaveFile, RestoreStopsAtTheFirstBadEntryAndKeepsWhatCameBefore) {
  const struct {
    const char* name;
    std::optional<std::string> text;  // none: no file
    std::vector<int> levels;          // on a board of four platforms
    bool rejected = false;            // the reader refuses the text: kept aside
  } cases[] = {
      {"no file", std::nullopt, {0, 0, 0, 0}},
      {"not json", "{\"PlatformTower\":[{\"PlaceIndex\":0,", {0, 0, 0, 0}, true},
      {"wrong kind", "{\"PlatformTower\":\"many\"}", {0, 0, 0, 0}, true},
      {"fewer entries", "{\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":3}]}", {3, 0, 0, 0}},
      {"more entries and unknown keys",
       "{\"Version\":2,\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":1},{\"PlaceIndex\":1,"
       "\"Towerlevel\":0},{\"PlaceIndex\":2,\"Towerlevel\":-1},{\"PlaceIndex\":3,\"Towerlevel\":"
       "5},{\"PlaceIndex\":4,\"Towerlevel\":5}]}",
       {1, 0, 0, 5}},
      {"level without template",
       "{\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":2},{\"PlaceIndex\":1,\"Towerlevel\":"
       "11},{\"PlaceIndex\":2,\"Towerlevel\":2}]}",
       {2, 0, 0, 0}},
      {"bad place index",
       "{\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":2},{\"PlaceIndex\":9,\"Towerlevel\":"
       "1},{\"PlaceIndex\":2,\"Towerlevel\":2}]}",
       {2, 0, 0, 0}},
      {"missing keys default", "{\"PlatformTower\":[{},{\"Towerlevel\":4}]}", {0, 4, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    if (c.text) {
      ASSERT_TRUE(platform::WriteFileAtomic(SavePath(world), *c.text));
    }
    BoardFixture board(world, 4);
    world.Step();
    EXPECT_EQ(board.Levels(), c.levels);
    // Text the reader rejects is kept aside rather than overwritten by the next save.
    EXPECT_EQ(platform::FileExists(SavePath(world)), c.text && !c.rejected);
    // Only text that fails to parse is moved aside at loading; a file whose restore stops at a bad
    // entry stays in place until a save.
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(world.dataDir.Path())) {
      if (entry.path().filename().string().starts_with("Save.txt.unreadable-")) {
        ++kept;
        EXPECT_EQ(platform::ReadFile(entry.path()), c.text);
      }
    }
    EXPECT_EQ(kept, c.rejected ? 1u : 0u);
  }
}

TEST(SaveFile, QuitSavesAndAReloadBringsTheSameTowersBack) {
  GameWorld world;
  {
    BoardFixture board(world, 12);
    world.Step();
    board.PlaceTower(5, 7);
    board.PlaceTower(11, 1);
    world.Step();
    world.engine.AppQuit();
  }
  const auto saved = platform::ReadFile(SavePath(world));
  ASSERT_TRUE(saved);
  // A second world with its own data directory gets nothing but the saved bytes, so the towers can
  // only come from the file.
  GameWorld next;
  ASSERT_TRUE(platform::WriteFileAtomic(SavePath(next), *saved));
  BoardFixture board(next, 12);
  next.Step();
  std::vector<int> expected(12, 0);
  expected[5] = 7;
  expected[11] = 1;
  EXPECT_EQ(board.Levels(), expected);
}

// The files of the data directory whose names start with `prefix`, with their contents.
std::vector<std::string> FilesStartingWith(GameWorld& world, const std::string& prefix) {
  std::vector<std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(world.dataDir.Path())) {
    if (entry.path().filename().string().starts_with(prefix)) {
      // A file that cannot be read still adds an element, "?", so it is counted. The directory
      // order is unspecified, so comparing the result is only stable with at most one match.
      contents.push_back(platform::ReadFile(entry.path()).value_or("?"));
    }
  }
  return contents;
}

TEST(SaveFile, ADamagedNewestFileRestoresThePreviousVersion) {
  GameWorld world;
  std::string first;
  std::string second;
  {
    BoardFixture board(world, 6);
    world.Step();
    board.PlaceTower(0, 2);
    world.Step();
    SaveSystem::instance->SaveData();
    first = platform::ReadFile(SavePath(world)).value();
    board.PlaceTower(3, 4);
    world.Step();
    SaveSystem::instance->SaveData();
    second = platform::ReadFile(SavePath(world)).value();
  }
  // Equal texts would make the checks on the previous version prove nothing.
  ASSERT_NE(first, second);
  EXPECT_EQ(platform::ReadFile(world.dataDir / "Save.txt.previous"), first);
  // The writer's thread done with the saves (their sync, the spare for the next), so that what
  // follows does not depend on how far it got.
  ASSERT_TRUE(world.engine.Service<platform::KeptFileWriter>().SyncNow());

  // Dropping the last byte removes the closing brace, so the text no longer parses and the load
  // turns to Save.txt.previous: the level 2 tower comes back, the level 4 tower at position 3 does
  // not.
  const std::string truncated = second.substr(0, second.size() - 1);
  ASSERT_TRUE(platform::WriteFileAtomic(SavePath(world), truncated));
  // Starts before the board loads, since the warning counted below comes from the load.
  platform::log::Capture log;
  BoardFixture board(world, 6);
  world.Step();
  EXPECT_EQ(board.Levels(), (std::vector<int>{2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(platform::ReadFile(SavePath(world)), first) << "the previous version is back in place";
  EXPECT_EQ(FilesStartingWith(world, "Save.txt.unreadable-"), std::vector<std::string>{truncated});
  int warnings = 0;
  for (const std::string& line : log.Lines())
    warnings += line.find("previous version") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  // The next save leaves what was kept aside as it was.
  SaveSystem::instance->SaveData();
  EXPECT_EQ(FilesStartingWith(world, "Save.txt.unreadable-"), std::vector<std::string>{truncated});
}

TEST(SaveFile, APartlyRestoredFileIsKeptAsideBeforeTheNextSave) {
  GameWorld world;
  const std::string bad =
      "{\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":2},{\"PlaceIndex\":1,"
      "\"Towerlevel\":11}]}";
  ASSERT_TRUE(platform::WriteFileAtomic(SavePath(world), bad));
  BoardFixture board(world, 4);
  world.Step();
  EXPECT_EQ(platform::ReadFile(SavePath(world)), bad) << "nothing moves before a save";
  SaveSystem::instance->SaveData();
  EXPECT_EQ(FilesStartingWith(world, "Save.txt.unreadable-"), std::vector<std::string>{bad});
  // A file only partly restored does not become the previous version; a later fallback would
  // otherwise meet the same bad entry again.
  EXPECT_FALSE(platform::FileExists(world.dataDir / "Save.txt.previous"));
  EXPECT_EQ(platform::ReadFile(SavePath(world)),
            "{\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":2},{\"PlaceIndex\":1,"
            "\"Towerlevel\":-1},{\"PlaceIndex\":2,\"Towerlevel\":-1},{\"PlaceIndex\":3,"
            "\"Towerlevel\":-1}]}");
}

// A read that fails is tried again. A file whose reads keep failing is kept aside before
// anything is written, and the board comes from the previous version where there is one: a save
// never writes over the file it could not read, nor the previous version over it.
TEST(SaveFile, AFileThatCannotBeReadIsKeptAsideNotWrittenOver) {
  const std::string board = Fixture("six_platforms.txt");
  const std::string older = "{\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":3}]}";
  const struct {
    const char* name;
    int failedReads;  // of Save.txt; -1: every one
    bool withPrevious;
    std::vector<int> levels;
  } cases[] = {
      {"one failed read", 1, false, {2, 0, 0, 1, 0, 0}},
      {"every read failing", -1, false, {0, 0, 0, 0, 0, 0}},
      {"every read failing, with a previous version", -1, true, {3, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    ASSERT_TRUE(platform::WriteFileAtomic(SavePath(world), board));
    if (c.withPrevious) {
      ASSERT_TRUE(platform::WriteFileAtomic(world.dataDir / "Save.txt.previous", older));
    }
    platform::log::Capture log;
    BoardFixture fixture(world, 6);
    {
      // Only while the board loads: the writer of kept files saves on a thread of its own.
      FailingReads disk(SavePath(world), c.failedReads);
      world.Step();
      // Makes sure the simulated failure was met; without it a case could pass on a normal read.
      EXPECT_GE(disk.Failed(), 1);
    }
    EXPECT_EQ(fixture.Levels(), c.levels);
    SaveSystem::instance->SaveData();
    // One failed read is made good by the retry, with no warning and nothing set aside; failures
    // that go on lead to both.
    const bool lasting = c.failedReads < 0;
    EXPECT_EQ(FilesStartingWith(world, "Save.txt.unreadable-"),
              lasting ? std::vector<std::string>{board} : std::vector<std::string>{});
    // The unreadable file went aside under its own name, so the save did not push it into the
    // place of the older version.
    if (c.withPrevious) {
      EXPECT_EQ(platform::ReadFile(world.dataDir / "Save.txt.previous"), older);
    }
    int warnings = 0;
    for (const std::string& line : log.Lines())
      warnings += line.find("Save.txt: cannot read: Input/output error") != std::string::npos;
    EXPECT_EQ(warnings, lasting ? 1 : 0);
  }
}

TEST(SaveFile, APauseSavesTheBoardAndAResumeSavesNothing) {
  GameWorld world;
  BoardFixture board(world, 6);
  world.Step();
  board.PlaceTower(0, 2);
  board.PlaceTower(3, 1);  // placed without a save
  // Shows that placing a tower writes nothing by itself, so the file found next comes from the
  // pause.
  ASSERT_FALSE(platform::FileExists(SavePath(world)));
  world.engine.AppPause(true);
  EXPECT_EQ(platform::ReadFile(SavePath(world)), Fixture("six_platforms.txt"));
  // A tower the file lacks: had the resume saved, level 1 at position 5 would show in the text.
  board.PlaceTower(5, 1);
  world.engine.AppPause(false);
  EXPECT_EQ(platform::ReadFile(SavePath(world)), Fixture("six_platforms.txt"));
}

TEST(SaveFile, AQuitOrPauseBeforeTheFirstFrameKeepsTheBoard) {
  for (const LeavingHook& hook : kLeavingHooks) {
    SCOPED_TRACE(hook.name);
    GameWorld world;
    const std::string board = Fixture("six_platforms.txt");
    ASSERT_TRUE(platform::WriteFileAtomic(SavePath(world), board));
    {
      BoardFixture fixture(world, 6);
      // No step has run, so the board has not restored its towers yet; a save at this moment would
      // write six empty platforms over the file.
      hook.send(world.engine);
    }
    EXPECT_EQ(platform::ReadFile(SavePath(world)), board);
  }
}

}  // namespace
}  // namespace kelvarra::test

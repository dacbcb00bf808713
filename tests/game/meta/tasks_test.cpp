/*
 * Follows a whole task list through its life: first launch, events, claims, pause, quit and
 * reload, with saved files that are intact, damaged or unreadable. Results are checked on two
 * sides, the rows as shown and the task file in the world's data directory. The order matters: a
 * test places its file and sets designer fields first, then builds the list, and the first step
 * loads the file into the rows. After that, events and claims change the rows and write the file
 * again.
 */
#include "game/meta/tasks.h"

#include "game/common/keys.h"
#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "tests/game/meta/meta_fixture.h"
#include "tests/support/failing_reads.h"
#include "tests/support/leaving_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvarra::test::tasks_test {
namespace {

using namespace game;
using enum TaskType;

// The fixture comes from the source tree. When it can't be read, value() throws, so a missing file
// ends the test instead of being compared as empty text.
std::string Fixture(const std::string& name) {
  return platform::ReadFile(std::string(KELVARRA_SOURCE_DIR) + "/tests/fixtures/save/" + name)
      .value();
}

// CompleteLevel is neither a first-launch type nor a type in three_tasks.txt, so a row that shows
// another type got it from loading and not from the designer.
const std::vector<TaskType> kDesignerTypes = {CompleteLevel, CompleteLevel, CompleteLevel};

RowView Fresh(TaskType type, const char* text) {
  return {type, text, "0/1", "10", false, 0.0f, 1.0f};
}
const std::vector<RowView> kFirstLaunch = {Fresh(UpgradeTower, "Upgrade Tower"),
                                           Fresh(KillEnemy, "Kill Enemy"),
                                           Fresh(TowerBuy, "Buy Tower")};
// The rows of three_tasks.txt.
const std::vector<RowView> kSaved = {Fresh(UpgradeTower, "Upgrade Tower"),
                                     {KillEnemy, "Kill Enemy", "3/5", "14", true, 3.0f, 5.0f},
                                     {TowerBuy, "Buy Tower", "1/3", "12", false, 1.0f, 3.0f}};

// A controller and a task list over `types` rows, started on the data directory as it is.
struct TaskList {
  // Building the list does not step the world, which leaves room to change row fields before
  // Start. The board must stay declared ahead of the rows, since members are initialised in
  // declaration order and the rows take the board's task controller.
  explicit TaskList(GameWorld& world, const std::vector<TaskType>& types = kDesignerTypes)
      : board(world), rows(world, *board.tasks, types) {}
  TaskList& Start(GameWorld& world) {
    world.Step();
    return *this;
  }
  // Raises the event straight on the controller, so no enemy has to be spawned or killed.
  void Kill() { board.tasks->OnEnemyKilled.Invoke(KillEnemy, 1); }

  BoardFixture board;
  TaskListFixture rows;
};

std::filesystem::path TasksPath(GameWorld& world) {
  return world.dataDir / "SaveTasks.txt";
}
// Empty when there is no file, which lets a test tell a missing file from an empty one.
std::optional<std::string> SavedText(GameWorld& world) {
  return platform::ReadFile(TasksPath(world));
}

TEST(Tasks, TheFirstLaunchShowsTheThreeRowTypesAtTheirDesignerValues) {
  GameWorld world;
  TaskList list(world, {CompleteLevel, CompleteLevel, CompleteLevel, KillEnemy});
  list.Start(world);
  // The three CompleteLevel rows come out as upgrade, kill and buy, so on a first launch the type
  // of the first three rows is set by position.
  std::vector<RowView> expected = kFirstLaunch;
  expected.push_back(Fresh(KillEnemy, "Kill Enemy"));  // a fourth row keeps its designer type
  EXPECT_EQ(list.rows.Views(), expected);
  EXPECT_FALSE(platform::FileExists(TasksPath(world))) << "loading writes nothing";
}

TEST(Tasks, TheFirstKillCompletesTheKillRowAndTheFileRecordsTheClaim) {
  GameWorld world;
  TaskList list(world);
  list.Start(world).Kill();
  // With a target of 1 a single kill completes the row: progress is back at 0 and only the claim
  // tells that the round was won. The file has to hold that claim, or the reward would be lost on
  // a reload.
  EXPECT_EQ(list.rows.View(1), (RowView{KillEnemy, "Kill Enemy", "0/1", "10", true, 0.0f, 1.0f}));
  EXPECT_EQ(list.rows.doneCalls, (std::vector<int>{0, 1, 0}));
  // Compared as exact text, so key order, spacing and the numbers used for the types are all fixed
  // here. No step runs after the kill, so the event itself writes the file.
  EXPECT_EQ(SavedText(world),
            "{\"tasks\":[{\"taskType\":1,\"Progres\":0,\"ValueToDoneTask\":1,\"RewardValue\":10,"
            "\"ClaimReward\":false},{\"taskType\":0,\"Progres\":0,\"ValueToDoneTask\":1,"
            "\"RewardValue\":10,\"ClaimReward\":true},{\"taskType\":2,\"Progres\":0,"
            "\"ValueToDoneTask\":1,\"RewardValue\":10,\"ClaimReward\":false}]}");
}

// The record of row `index` in the task file as it is on disk.
std::optional<TaskDATA> SavedRow(GameWorld& world, size_t index) {
  const std::optional<TasksDATA> saved = ReadTasksFile(TasksPath(world));
  // A file that gives no data and a list too short for `index` both come back as nothing, so
  // callers assert the result before they use its fields.
  if (!saved || index >= saved->tasks.size()) return std::nullopt;
  return saved->tasks[index];
}

TEST(Tasks, ClaimsRaiseTheKillRowTwiceAndQuitSavesWhatTheClaimChanged) {
  GameWorld world;
  TaskList list(world);
  list.Start(world).Kill();
  Task& row = *list.rows.rows[1];
  row.ClaimTaskReward();
  EXPECT_EQ(world.Prefs().GetInt(keys::kCrystals, 0), 10);
  EXPECT_EQ(list.rows.View(1), (RowView{KillEnemy, "Kill Enemy", "0/3", "12", false, 0.0f, 3.0f}));
  // The claim is in the file before the frame ends, and so before the crystals reach the store.
  const std::optional<TaskDATA> claimed = SavedRow(world, 1);
  ASSERT_TRUE(claimed);
  EXPECT_FALSE(claimed->ClaimReward);
  EXPECT_EQ(claimed->ValueToDoneTask, 3);
  EXPECT_EQ(claimed->RewardValue, 12);
  // The first claim raised the target from 1 to 3, so only the third of these kills completes the
  // row. The second claim then pays the raised reward: 10 + 12 = 22 crystals.
  for (int i = 0; i < 3; ++i)
    list.Kill();
  row.ClaimTaskReward();
  EXPECT_EQ(world.Prefs().GetInt(keys::kCrystals, 0), 22);
  EXPECT_EQ(list.rows.View(1), (RowView{KillEnemy, "Kill Enemy", "0/5", "14", false, 0.0f, 5.0f}));
  // One call for each completed round; the claims themselves add none.
  EXPECT_EQ(list.rows.doneCalls[1], 2);
  world.engine.AppQuit();
  EXPECT_NE(SavedText(world)->find("{\"taskType\":0,\"Progres\":0,\"ValueToDoneTask\":5,"
                                   "\"RewardValue\":14,\"ClaimReward\":false}"),
            std::string::npos)
      << *SavedText(world);
}

TEST(Tasks, EveryEventAdvancesEachRowOfItsTypeAndRewritesTheFile) {
  GameWorld world;
  TaskList list(world, {CompleteLevel, CompleteLevel, CompleteLevel, KillEnemy, TowerBuy});
  list.Start(world);
  // At the loaded target of 1 every hit would complete its row and put the progress back to 0. A
  // target of 5 keeps the counts visible.
  for (Task* row : list.rows.rows)
    row->ValueToDoneTask = 5;
  // Progress carries over from one event to the next, so each list is a running total. The second
  // event sends TowerBuy through the level callback and moves rows 2 and 4, the tower rows: {0, 1,
  // 0, 1, 0} becomes {0, 1, 1, 1, 1}.
  const struct {
    const char* name;
    platform::Callback<TaskType, int> Tasks::*callback;
    TaskType type;
    std::vector<int> progress;
  } events[] = {
      {"a kill reaches both kill rows", &Tasks::OnEnemyKilled, KillEnemy, {0, 1, 0, 1, 0}},
      {"the type counts, not the callback", &Tasks::OnLevelComplete, TowerBuy, {0, 1, 1, 1, 1}},
      {"a merge", &Tasks::OnTowerUpgrade, UpgradeTower, {1, 1, 1, 1, 1}},
      {"a type no row has", &Tasks::OnLevelComplete, CompleteLevel, {1, 1, 1, 1, 1}},
  };
  for (const auto& event : events) {
    SCOPED_TRACE(event.name);
    // Removing the file first means that finding it afterwards proves this event wrote it, even
    // the last one, which moves no row.
    std::filesystem::remove(TasksPath(world));
    (list.board.tasks->*event.callback).Invoke(event.type, 1);
    std::vector<int> progress;
    for (Task* row : list.rows.rows)
      progress.push_back(row->Progres);
    EXPECT_EQ(progress, event.progress);
    EXPECT_TRUE(platform::FileExists(TasksPath(world)));
  }
}

TEST(Tasks, ASavedFileIsRestoredWhateverTheDesignerTypesAndWrittenBackUnchanged) {
  for (const auto& types :
       {kDesignerTypes, std::vector<TaskType>{KillEnemy, TowerBuy, KillEnemy}}) {
    GameWorld world;
    ASSERT_TRUE(platform::WriteFileAtomic(TasksPath(world), Fixture("three_tasks.txt")));
    TaskList list(world, types);
    list.Start(world);
    EXPECT_EQ(list.rows.Views(), kSaved);
    // Restoring a row whose claim is already waiting does not count as completing it again.
    EXPECT_EQ(list.rows.doneCalls, (std::vector<int>{0, 0, 0}));
    // Saving right after loading has to give back the same bytes, so nothing is lost or reordered
    // on the way through the rows.
    list.board.tasks->SaveTasksDATA();
    EXPECT_EQ(SavedText(world), Fixture("three_tasks.txt"));
  }
}

TEST(Tasks, ASavedProgressAddsToTheDesignerProgress) {
  GameWorld world;
  ASSERT_TRUE(platform::WriteFileAtomic(TasksPath(world), Fixture("three_tasks.txt")));
  TaskList list(world);
  // These fields are set between building the list and starting it, because loading adds the saved
  // progress to whatever the row holds at that moment.
  list.rows.rows[1]->Progres = 1;  // 1 + 3 of 5
  list.rows.rows[2]->Progres = 2;  // 2 + 1 of 3: done while loading, then hidden as saved
  list.Start(world);
  EXPECT_EQ(list.rows.View(1), (RowView{KillEnemy, "Kill Enemy", "4/5", "14", true, 4.0f, 5.0f}));
  EXPECT_EQ(list.rows.View(2), (RowView{TowerBuy, "Buy Tower", "0/3", "12", false, 0.0f, 3.0f}));
  // The third row reached 3 of 3 and reported it, although its claim is hidden again by the saved
  // value. The kill row stopped at 4 of 5 and reports nothing.
  EXPECT_EQ(list.rows.doneCalls, (std::vector<int>{0, 0, 1}));
}

TEST(Tasks, ADamagedOrShortFileStillShowsEveryRow) {
  const std::string saved = Fixture("three_tasks.txt");
  const std::string oneRecord =
      "{\"tasks\":[{\"taskType\":3,\"Progres\":2,\"ValueToDoneTask\":4,\"RewardValue\":20,"
      "\"ClaimReward\":false}]}";
  // A file is either rejected as a whole or read with gaps filled in. A row without a record
  // starts as on a first launch. A record without a type reads as KillEnemy, which is 0 in the
  // file, so `{}` turns the first row from upgrade to kill while its target and reward stay 1 and
  // 10.
  const struct {
    const char* name;
    std::string text;
    bool rejected;  // kept aside; the rows then come from the previous version where there is one
    std::vector<RowView> rows;  // when it is read (not rejected)
  } cases[] = {
      {"not JSON", "{\"tasks\":[{\"taskType\":1,", true, {}},
      {"not an object", "[]", true, {}},
      {"no tasks list", "{\"Tasks\":[]}", true, {}},
      {"a list of the wrong kind", "{\"tasks\":{\"taskType\":1}}", true, {}},
      {"records of the wrong shape", "{\"tasks\":[1,2,3]}", true, {}},
      {"a field of the wrong kind", "{\"tasks\":[{\"taskType\":\"KillEnemy\"}]}", true, {}},
      {"an empty list", "{\"tasks\":[]}", false, kFirstLaunch},
      {"fewer records than rows",
       oneRecord,
       false,
       {{CompleteLevel, "Complete Level", "2/4", "20", false, 2.0f, 4.0f},
        kFirstLaunch[1],
        kFirstLaunch[2]}},
      {"records missing keys",
       "{\"tasks\":[{},{\"Progres\":2,\"ValueToDoneTask\":4}]}",
       false,
       {Fresh(KillEnemy, "Kill Enemy"),
        {KillEnemy, "Kill Enemy", "2/4", "10", false, 2.0f, 4.0f},
        kFirstLaunch[2]}},
  };
  for (const auto& c : cases) {
    // Each case runs with and without a previous version, which shows that the older file is used
    // only when the current one is rejected. A short but readable file wins over a complete older
    // one.
    for (const bool withPrevious : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (withPrevious ? ", with a previous version" : ""));
      GameWorld world;
      ASSERT_TRUE(platform::WriteFileAtomic(TasksPath(world), c.text));
      if (withPrevious) {
        ASSERT_TRUE(platform::WriteFileAtomic(world.dataDir / "SaveTasks.txt.previous", saved));
      }
      TaskList list(world);
      list.Start(world);
      const std::vector<RowView>& expected =
          !c.rejected ? c.rows : (withPrevious ? kSaved : kFirstLaunch);
      EXPECT_EQ(list.rows.Views(), expected);

      // The kept file is found by the start of its name, as the rest is not fixed here. Exactly
      // one copy with the rejected text unchanged is expected, and none when the file was
      // readable.
      std::vector<std::string> aside;
      for (const auto& entry : std::filesystem::directory_iterator(world.dataDir.Path())) {
        if (entry.path().filename().string().starts_with("SaveTasks.txt.unreadable-")) {
          aside.push_back(platform::ReadFile(entry.path()).value_or("?"));
        }
      }
      EXPECT_EQ(aside, c.rejected ? std::vector<std::string>{c.text} : std::vector<std::string>{});
      // A restored previous version is back in place; a rejected file with none is gone.
      const std::optional<std::string> inPlace = SavedText(world);
      if (!c.rejected) {
        EXPECT_EQ(inPlace, c.text);
      } else if (withPrevious) {
        EXPECT_EQ(inPlace, saved);
      } else {
        EXPECT_FALSE(inPlace);
      }
    }
  }
}

// A read that fails is tried again; a file whose reads keep failing is kept aside before the
// first save, and the rows start at their designer values.
TEST(Tasks, AFileThatCannotBeReadIsKeptAsideNotWrittenOver) {
  const std::string saved = Fixture("three_tasks.txt");
  // A count of 1 fails a single read, so the retry succeeds and the saved rows appear; -1 fails
  // every read while the list loads.
  for (const int failedReads : {1, -1}) {
    SCOPED_TRACE(failedReads < 0 ? "every read failing" : "one failed read");
    GameWorld world;
    ASSERT_TRUE(platform::WriteFileAtomic(TasksPath(world), saved));
    platform::log::Capture quiet;
    TaskList list(world);
    {
      // Only while the list loads: the writer of kept files saves on a thread of its own.
      FailingReads disk(TasksPath(world), failedReads);
      list.Start(world);
    }
    EXPECT_EQ(list.rows.Views(), failedReads < 0 ? kFirstLaunch : kSaved);
    // This kill is the first save after loading and writes the file in place. In the failing run
    // the player's data must already have been moved aside by then, or the save would replace it
    // with first-launch rows.
    list.Kill();
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(world.dataDir.Path())) {
      if (entry.path().filename().string().starts_with("SaveTasks.txt.unreadable-")) {
        aside.push_back(platform::ReadFile(entry.path()).value_or("?"));
      }
    }
    EXPECT_EQ(aside,
              failedReads < 0 ? std::vector<std::string>{saved} : std::vector<std::string>{});
  }
}

TEST(Tasks, AClaimedRowIsNotOfferedAgainAfterAReload) {
  GameWorld world;
  {
    // The inner block destroys the first list before the new scene is loaded. What the second list
    // shows can therefore only come from the file the kill and the claim wrote.
    TaskList list(world);
    list.Start(world).Kill();
    list.rows.rows[1]->ClaimTaskReward();
    world.Step();
  }
  // The level is lost and tried again: a new scene on the same data directory, without a quit.
  ASSERT_FALSE(world.engine.LoadScene("retry"));
  TaskList retry(world);
  retry.Start(world);
  EXPECT_EQ(retry.rows.View(1), (RowView{KillEnemy, "Kill Enemy", "0/3", "12", false, 0.0f, 3.0f}));
}

TEST(Tasks, APauseWritesTheRowsAndAResumeWritesNothing) {
  GameWorld world;
  TaskList list(world);
  list.Start(world);
  // Setting the progress directly to 1 of 1 neither completes the row nor saves it, so the file
  // that appears next is the work of the pause.
  list.rows.rows[2]->SetProgres(1);  // no event: the file is not written
  ASSERT_FALSE(platform::FileExists(TasksPath(world)));
  world.engine.AppPause(true);
  const std::optional<TaskDATA> paused = SavedRow(world, 2);
  ASSERT_TRUE(paused);
  EXPECT_EQ(paused->Progres, 1);
  // The row now differs from the file. A save on resume would put 0 into the record, and the check
  // below still expects 1.
  list.rows.rows[2]->SetProgres(0);
  world.engine.AppPause(false);
  EXPECT_EQ(SavedRow(world, 2)->Progres, 1);
}

TEST(Tasks, AQuitOrPauseBeforeTheStartLeavesTheFileAlone) {
  for (const LeavingHook& hook : kLeavingHooks) {
    SCOPED_TRACE(hook.name);
    GameWorld world;
    ASSERT_TRUE(platform::WriteFileAtomic(TasksPath(world), Fixture("three_tasks.txt")));
    // The list is built but deliberately not started, so its rows still hold designer values.
    // Saving them on the way out would wipe the stored progress.
    TaskList list(world);
    hook.send(world.engine);
    EXPECT_EQ(SavedText(world), Fixture("three_tasks.txt"));
  }
}

}  // namespace
}  // namespace kelvarra::test::tasks_test

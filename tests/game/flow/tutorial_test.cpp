#include "game/flow/tutorial.h"

#include "game/common/keys.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_manager.h"
#include "game/flow/spawn_enemy.h"
#include "platform/storage/file_io.h"
#include "tests/game/board_fixture.h"
#include "tests/game/flow/progressions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::CodeTemplate;
using platform::Scene;
using platform::SceneObject;

// The store's keys and their integer values.
std::map<std::string, int> Keys(platform::PrefsStore& store) {
  std::map<std::string, int> keys;
  for (const platform::PrefsEntry& entry : store.Entries())
    keys[entry.key] = entry.intValue;
  return keys;
}

// The tutorial scene built in code: a tutorial controller and spawner over a twelve-platform
// board whose game controller has its Tutorial flag on. Every signal the two behaviours raise is
// written to `journal` with the stage at that moment, as is every enemy spawned.
class TutorialScene : public testing::Test {
 protected:
  TutorialScene()
      : board(world),
        enemyTemplate("walker",
                      [this](Scene& scene, SceneObject* parent) {
                        SceneObject& root = scene.CreateObject("Walker", parent);
                        auto& enemy = root.Add<Enemy>();
                        enemy.EnemyTransform = &root;
                        enemy.HealthBar = &scene.CreateObject("Bar", &root).Add<platform::Slider>();
                        journal.push_back("spawn");
                        return &root;
                      }),
        handTemplate("hand", [](Scene& scene, SceneObject* parent) {
          return &scene.CreateObject("Hand", parent);
        }) {
    board.ui->Tutorial = true;
    board.ui->CoinText->text = "?";
  }

  // Creates the tutorial's two behaviours (their creation hooks run at the end of this call).
  void CreateTutorial() {
    Scene::CreationBatch batch(world.Scene());
    world.Create("EnemyManager").Add<EnemyManager>();
    SceneObject& spawnPosition = world.Create("SpawnPosition");
    spawnPosition.SetPosition({0.5f, 0.25f, 30.0f});
    spawnPosition.SetEulerAngles({0, 180, 0});
    tutorial = &world.Create("Tutorial").Add<Tutorial>();
    spawner = &world.Create("Spawner").Add<SpawnEnemy>();
    tutorial->spawnEnemy = spawner;
    tutorial->UpgradeTowerHand = &handTemplate;
    spawner->tutorial = tutorial;
    spawner->Enemy1 = &enemyTemplate;
    spawner->Enemy2 = &enemyTemplate;
    spawner->SpawnPosition = &spawnPosition;
    Record(tutorial->ShowBuyTowerEvent, "buy hint");
    Record(tutorial->ShowUpgradeTowerEvent, "merge hint");
    Record(spawner->ShowTowerBuyButton, "buy button");
    Record(spawner->HideUpgradeTower, "merge hint hidden");
  }

  void Record(platform::SignalList& list, std::string what) {
    subscriptions.push_back(list.AddListener([this, what] {
      journal.push_back(what + " in stage " + std::to_string(tutorial->TutorialStage));
    }));
  }

  std::vector<Enemy*> Enemies() { return world.Scene().FindAll<Enemy>(); }
  std::vector<SceneObject*> Hands() {
    std::vector<SceneObject*> hands;
    for (SceneObject* object : world.Scene().Objects()) {
      if (object->Name() == "Hand") hands.push_back(object);
    }
    return hands;
  }
  void KillEnemy() {
    ASSERT_EQ(Enemies().size(), 1u);
    Enemies()[0]->TakeDamage(Enemies()[0]->Health);
    world.Step();
  }

  GameWorld world;
  BoardFixture board;
  CodeTemplate enemyTemplate;
  CodeTemplate handTemplate;
  Tutorial* tutorial = nullptr;
  SpawnEnemy* spawner = nullptr;
  std::vector<std::string> journal;
  std::vector<platform::Subscription> subscriptions;
};

TEST_F(TutorialScene, CreationLeavesOnlyLaunchLevelZeroAndFortyFiveCoins) {
  const struct {
    const char* name;
    bool launched;
    std::map<std::string, int> expected;
  } cases[] = {
      {"after the boot", true, {{"Coins", 45}, {"Launch", 1}, {"Level", 0}}},
      {"started directly", false, {{"Coins", 45}, {"Level", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.Prefs().DeleteAll();
    if (c.launched) world.Prefs().SetInt(keys::kLaunch, 1);
    world.Prefs().SetInt(keys::kCoins, 500);
    world.Prefs().SetInt(keys::kLevel, 12);
    world.Prefs().SetInt(keys::kCrystals, 80);
    world.Prefs().SetFloat(keys::kTowerReloadTime, 0.2f);
    world.Prefs().SetInt(keys::kMine, 1);
    CreateTutorial();
    EXPECT_EQ(Keys(world.Prefs()), c.expected);
  }
}

TEST_F(TutorialScene, StartsAfterTheControllerWithFortyFiveCoinsShownAndReportsLevelZero) {
  world.Prefs().SetInt(keys::kLaunch, 1);
  CreateTutorial();
  world.Step();
  // The controller's start stored 40 and its settings; the tutorial's start took them away.
  EXPECT_EQ(Keys(world.Prefs()),
            (std::map<std::string, int>{{"Coins", 45}, {"Launch", 1}, {"Level", 0}}));
  EXPECT_EQ(board.ui->CoinText->text, "45");
  EXPECT_EQ(Progressions(world), std::vector<std::string>{"start Level 0"});
  // The first enemy is on its way with its full health of 100, on a lane.
  ASSERT_EQ(Enemies().size(), 1u);
  const Enemy& first = *Enemies()[0];
  EXPECT_EQ(first.Health, 100);
  EXPECT_FLOAT_EQ(first.HealthBar->MaxValue(), 100.0f);
  const platform::Vec3 at = first.Object().Position();
  EXPECT_EQ(at.x, std::floor(at.x));
  EXPECT_GE(at.x, -4.0f);
  EXPECT_LE(at.x, 3.0f);
  EXPECT_FLOAT_EQ(at.y, 0.25f);
  EXPECT_FLOAT_EQ(at.z, 30.0f);
  EXPECT_EQ(journal, std::vector<std::string>{"spawn"});
}

// A tutorial played again after a lost attempt finds that attempt's board on the file. The towers
// rebuilt from it and those bought afterwards must not share an Index, or they could not merge.
TEST_F(TutorialScene, TowersRestoredAfterTheResetTakeIndexesNoLaterTowerRepeats) {
  world.Prefs().SetInt(keys::kTowerIndex, 40);
  ASSERT_TRUE(platform::WriteFileAtomic(world.dataDir / "Save.txt",
                                        R"({"PlatformTower":[{"PlaceIndex":2,"Towerlevel":1}]})"));
  CreateTutorial();
  world.Step();
  board.manager->SpawnTower();
  world.Step();
  std::vector<int> indexes;
  for (const Tower* tower : world.Scene().FindAll<Tower>())
    indexes.push_back(tower->Index);
  EXPECT_EQ(indexes, (std::vector<int>{1, 2}));
}

TEST_F(TutorialScene, TheFirstDeathTeachesThePurchaseAndBringsTheSecondEnemy) {
  CreateTutorial();
  world.Step();
  journal.clear();
  KillEnemy();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"buy hint in stage 1", "spawn", "buy button in stage 1"}));
  EXPECT_EQ(tutorial->TutorialStage, 2);
  ASSERT_EQ(Enemies().size(), 1u);
  EXPECT_EQ(Enemies()[0]->Health, 200);
  EXPECT_FLOAT_EQ(Enemies()[0]->HealthBar->MaxValue(), 200.0f);
  EXPECT_FALSE(board.ui->isVictory);
  // Stage 1's call of ShowUpgradeTower put no hand anywhere, tower or not.
  EXPECT_TRUE(Hands().empty());
}

TEST_F(TutorialScene, TheSecondDeathWinsLevelZeroAndSavesTheBoard) {
  CreateTutorial();
  world.Step();
  KillEnemy();
  board.PlaceTower(3, 2);
  journal.clear();
  KillEnemy();
  EXPECT_EQ(tutorial->TutorialStage, 3);
  EXPECT_TRUE(board.ui->isVictory);
  EXPECT_TRUE(board.ui->VictoryCanvas->ActiveSelf());
  EXPECT_TRUE(journal.empty()) << journal.front();
  EXPECT_EQ(world.Prefs().GetInt(keys::kLevel, -1), 1);
  EXPECT_EQ(world.Prefs().GetInt(keys::kBossLevel, -1), 2);
  EXPECT_EQ(Progressions(world), (std::vector<std::string>{"start Level 0", "complete Level 0"}));
  const auto saved = platform::ReadFile(world.dataDir / "Save.txt");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("{\"PlaceIndex\":3,\"Towerlevel\":2}"), std::string::npos) << *saved;
  EXPECT_TRUE(Enemies().empty());
}

TEST_F(TutorialScene, ShowUpgradeTowerActsOnlyInStageTwo) {
  CreateTutorial();
  world.Step();
  board.PlaceTower(0, 1);
  world.Step();
  journal.clear();
  for (const int stage : {1, 3}) {
    SCOPED_TRACE(stage);
    tutorial->TutorialStage = stage;
    tutorial->ShowUpgradeTower();
    board.PlaceTower(5, 2);
    world.Step(60);
    EXPECT_TRUE(Hands().empty());
    EXPECT_TRUE(journal.empty()) << journal.front();
    world.Scene().Destroy(*board.manager->TowerPositions[5]->Child(1));
    world.Step();
  }
}

TEST_F(TutorialScene, InStageTwoTheHandGoesOnATowerAndThePollLooksTwiceASecond) {
  CreateTutorial();
  world.Step();
  KillEnemy();
  Tower& first = board.PlaceTower(4, 1);
  board.PlaceTower(7, 1);
  world.Step();
  journal.clear();

  tutorial->ShowUpgradeTower();
  ASSERT_EQ(Hands().size(), 1u);
  SceneObject& hand = *Hands()[0];
  EXPECT_EQ(hand.Parent(), &first.Object());
  EXPECT_EQ(hand.Position(), first.Object().Position());
  EXPECT_EQ(journal, std::vector<std::string>{"merge hint in stage 2"});

  // The board merges 0.6 s after the call: the poll of 0.5 s has found nothing, the one at
  // 1.0 s finds the level 2 tower and is the last.
  world.Step(36);
  EXPECT_EQ(journal.size(), 1u);
  board.PlaceTower(9, 2);
  int frames = 0;
  while (journal.size() == 1 && frames < 120) {
    world.Step();
    ++frames;
  }
  EXPECT_EQ(journal.back(), "merge hint hidden in stage 2");
  EXPECT_NEAR(36 + frames, 60, 1);
  world.Step(120);
  EXPECT_EQ(journal.size(), 2u) << "the poll ends with the hint";
}

TEST_F(TutorialScene, WithoutATowerInStageTwoNoHintShowsAndNoPollStarts) {
  CreateTutorial();
  world.Step();
  KillEnemy();
  journal.clear();
  tutorial->ShowUpgradeTower();
  EXPECT_TRUE(Hands().empty());
  EXPECT_TRUE(journal.empty()) << journal.front();
  // A merged tower appearing later ends no hint that was never shown.
  board.PlaceTower(2, 2);
  world.Step(90);
  EXPECT_TRUE(journal.empty()) << journal.front();

  // Once a tower stands, the lesson can still be given.
  tutorial->ShowUpgradeTower();
  EXPECT_EQ(Hands().size(), 1u);
  world.Step(2);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"merge hint in stage 2", "merge hint hidden in stage 2"}));
}

TEST_F(TutorialScene, LoadGameEmptiesTheStoreButLaunchAndKeepsTheBoardFile) {
  world.engine.SetSceneLoader([](Scene&) -> std::optional<std::string> { return std::nullopt; });
  world.Prefs().SetInt(keys::kLaunch, 1);
  CreateTutorial();
  world.Step();
  KillEnemy();
  board.PlaceTower(6, 2);
  KillEnemy();
  const auto saved = platform::ReadFile(world.dataDir / "Save.txt");
  ASSERT_TRUE(saved);

  tutorial->LoadGame();
  EXPECT_EQ(Keys(world.Prefs()), (std::map<std::string, int>{{"Launch", 1}}));
  world.Step();
  EXPECT_EQ(world.engine.ActiveSceneName(), "Kelvarra");
  EXPECT_EQ(platform::ReadFile(world.dataDir / "Save.txt"), saved);
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Runs the enemy spawner through its start, its timed releases, a cleared wave and a boss
 * entrance. Make builds the spawner with its spawn points, main camera and tower stats, and the
 * first step afterwards starts it. Preferences, the save file and the stats list feed the health
 * figures worked out at that start, so tests prepare them before stepping. Release settings such
 * as CountToSpawn and TimeToSpawn are set on the returned spawner.
 */
#include "tests/game/combat_fixture.h"

#include "game/common/keys.h"
#include "game/enemies/enemy_spawner.h"
#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/storage/file_io.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace kelvarra::test {
namespace {

using namespace game;

class Spawner : public testing::Test {
 protected:
  Spawner() : board(world, 4), combat(world) {}

  // Creates the spawner as a level scene does; the first Step starts it.
  EnemySpawner& Make(std::optional<std::string> saveFile = std::nullopt) {
    if (saveFile) {
      EXPECT_TRUE(platform::WriteFileAtomic(world.dataDir / "Save.txt", *saveFile));
    }
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& spawnPoint = world.Create("SpawnPoint");
    // The x of 100 lies far outside the lanes, so a test can see that enemies take their z from
    // this point but not their x.
    spawnPoint.SetPosition({100, 0, 30});
    spawnPoint.SetEulerAngles({0, 180, 0});
    platform::SceneObject& bossPoint = world.Create("BossPoint");
    bossPoint.SetPosition({0, 0, 15});
    camera = &world.Create("Camera").Add<platform::Camera>();
    camera->main = true;
    auto& spawner = world.Create("Spawner").Add<EnemySpawner>();
    spawner.Enemy = combat.enemy.get();
    spawner.Boss = combat.enemy.get();
    spawner.BossSpawnEffect = combat.projectile.get();  // any marker object will do
    spawner.SpawnPosition = &spawnPoint;
    spawner.BossSpawnPosition = &bossPoint;
    // The spawner gets raw pointers here; the combat fixture keeps the stats objects.
    for (auto& s : combat.stats)
      spawner.towerStats.push_back(s.get());
    return spawner;
  }

  GameWorld world;
  BoardFixture board;
  CombatFixture combat;
  platform::Camera* camera = nullptr;
};

// Builds the saved board as JSON, giving each level the index of its place in the list. Board({1,
// -1}) yields place 0 with level 1 and place 1 with level -1, which stands for a place without a
// tower.
std::string Board(std::initializer_list<int> levels) {
  std::string text = "{\"PlatformTower\":[";
  int i = 0;
  for (int level : levels) {
    if (i) text += ",";
    text +=
        "{\"PlaceIndex\":" + std::to_string(i++) + ",\"Towerlevel\":" + std::to_string(level) + "}";
  }
  return text + "]}";
}

// The expected numbers agree with 100 + difficulty + strength + half the strength, and a boss at
// 21 times the strength. For strength 71 that gives 100 + 60 + 71 + 36 = 267 and 21 * 71 = 1491.
// An empty board has strength 1, whose half rounds to 0, so with a difficulty of 30 the enemy gets
// 131. Without a readable board the strength terms drop out, leaving 130, and the boss gets 40.
TEST_F(Spawner, HealthComesFromTheStoredDifficultyAndTheSavedBoard) {
  const struct {
    const char* name;
    std::optional<int> stored;
    std::optional<std::string> save;
    int enemy;
    int boss;
  } cases[] = {
      {"defaults, no board", std::nullopt, std::nullopt, 130, 40},
      // 1 + 10 + 10 + 2 * 25 = 71; 35.5 rounds to 36.
      {"two level 1 and one level 3", 60, Board({1, -1, 1, 3}), 267, 1491},
      {"a board without towers", std::nullopt, Board({-1, -1, -1, -1}), 131, 21},
      {"level 11 adds nothing", std::nullopt, Board({11, 0}), 131, 21},
      {"unreadable board", std::nullopt, std::string("{\"PlatformTower\":[{"), 130, 40},
  };
  combat.stats[2]->BulletDamage = 25;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, hiding the fixture's, so no preference or save file carries over
    // from the row before.
    GameWorld world;
    BoardFixture board(world, 4);
    CombatFixture combatHere(world);
    combatHere.stats[0]->BulletDamage = 10;
    combatHere.stats[2]->BulletDamage = 25;
    if (c.stored) world.Prefs().SetInt(keys::kEnemyHeath, *c.stored);
    if (c.save) {
      ASSERT_TRUE(platform::WriteFileAtomic(world.dataDir / "Save.txt", *c.save));
    }
    EnemySpawner* spawner = nullptr;
    {
      platform::Scene::CreationBatch batch(world.Scene());
      spawner = &world.Create("Spawner").Add<EnemySpawner>();
      for (auto& s : combatHere.stats)
        spawner->towerStats.push_back(s.get());
    }
    world.Step();
    EXPECT_EQ(spawner->GetEnemyHealth(), c.enemy);
    EXPECT_EQ(spawner->BossHealth, c.boss);
  }
}

TEST_F(Spawner, AMissingStatsEntryAbandonsTheBoardStrength) {
  EnemySpawner& spawner = Make(Board({1, 4}));
  // Level 4 uses the fourth entry, which this cuts off. The level 1 tower before it has its stats,
  // yet its share is dropped too: the health is that of no board at all.
  spawner.towerStats.resize(3);
  world.Step();
  EXPECT_EQ(spawner.GetEnemyHealth(), 130);
  EXPECT_EQ(spawner.BossHealth, 40);
  EXPECT_EQ(spawner.AllTowerDamage, 1);
}

TEST_F(Spawner, HealthSumsSaturateInsteadOfOverflowing) {
  constexpr int kMax = std::numeric_limits<int>::max();
  world.Prefs().SetInt(keys::kEnemyHeath, kMax - 10);
  // Level 10 uses this entry, and three such towers already sum to about one and a half times
  // kMax.
  combat.stats[9]->BulletDamage = kMax / 2;
  EnemySpawner& spawner = Make(Board({10, 10, 10}));
  world.Step();
  EXPECT_EQ(spawner.GetEnemyHealth(), kMax);
  EXPECT_EQ(spawner.BossHealth, kMax);
  EXPECT_EQ(spawner.AllTowerDamage, kMax);
}

TEST_F(Spawner, ReleasesEveryTimeToSpawnOnEightLanesDroppingTheExcess) {
  EnemySpawner& spawner = Make();
  spawner.CountToSpawn = 400;
  spawner.TimeToSpawn = 2.0f;
  std::vector<uint64_t> releases;
  std::set<int> lanes;
  size_t seen = 0;
  for (int frame = 0; frame < 30; ++frame) {
    world.Step(1, 0.3f);
    const auto enemies = world.Scene().FindAll<Enemy>();
    if (enemies.size() > seen) {
      releases.push_back(world.engine.GetClock().FrameCount());
      seen = enemies.size();
    }
  }
  ASSERT_GE(releases.size(), 3u);
  // At 0.3 s a frame, the seventh frame reaches 2.1 s and the extra 0.1 s is dropped. If it were
  // carried over, releases would fall on frames 7, 14 and 20, and the last gap would be 6.
  for (size_t i = 1; i < releases.size(); ++i)
    EXPECT_EQ(releases[i] - releases[i - 1], 7u);

  // With no wait between releases, the 400 frames give enough enemies for all eight lanes to turn
  // up.
  spawner.TimeToSpawn = 0.0f;
  world.Step(400);
  for (Enemy* e : world.Scene().FindAll<Enemy>()) {
    lanes.insert(static_cast<int>(e->Object().Position().x));
    EXPECT_FLOAT_EQ(e->Object().Position().z, 30.0f);
    EXPECT_EQ(e->Health, spawner.GetEnemyHealth());
  }
  EXPECT_EQ(lanes, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3}));
}

TEST_F(Spawner, AClearedWaveWinsDoublesTheDifficultyAndCountsTheLevel) {
  int completed = 0;
  const platform::Subscription counting =
      board.tasks->OnLevelComplete.Subscribe([&](TaskType type, int amount) {
        EXPECT_EQ(type, TaskType::CompleteLevel);
        EXPECT_EQ(amount, 1);
        ++completed;
      });
  EnemySpawner& spawner = Make();
  spawner.CountToSpawn = 2;
  spawner.TimeToSpawn = 0.5f;
  // 70 frames are about 1.17 s, enough for two releases 0.5 s apart.
  world.Step(70);  // both released
  auto enemies = world.Scene().FindAll<Enemy>();
  ASSERT_EQ(enemies.size(), 2u);
  enemies[0]->TakeDamage(100000);
  world.Step(120);
  EXPECT_FALSE(board.ui->isVictory);  // one still walks
  enemies[1]->TakeDamage(100000);
  // Just over one second of frames, which leaves time for the win to follow the last death.
  world.Step(61);
  EXPECT_TRUE(board.ui->isVictory);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(world.Prefs().GetInt(keys::kEnemyHeath, 0), 60);
  // Two more seconds with an empty field must not win the level again.
  world.Step(120);
  EXPECT_EQ(completed, 1);
}

TEST_F(Spawner, BossLevelFourIsNormalFiveDropsTheBossFromTwentyUnitsInOneSecond) {
  {
    GameWorld world;
    BoardFixture board(world, 1);
    world.Prefs().SetInt(keys::kBossLevel, 4);
    EnemySpawner* spawner;
    {
      platform::Scene::CreationBatch batch(world.Scene());
      spawner = &world.Create("Spawner").Add<EnemySpawner>();
    }
    world.Step();
    EXPECT_FALSE(spawner->BossLevel);
  }
  // Stored before the first step, since the spawner decides at its start whether this is a boss
  // level.
  world.Prefs().SetInt(keys::kBossLevel, 5);
  EnemySpawner& spawner = Make();
  spawner.CountToSpawn = 0;  // the wave is over at once
  // The first frame starts the spawner, finds the wave over and the registry empty, and begins
  // the entrance at once.
  world.Step();
  EXPECT_TRUE(spawner.BossLevel);
  auto bosses = world.Scene().FindAll<Enemy>();
  ASSERT_EQ(bosses.size(), 1u);
  platform::SceneObject& boss = bosses[0]->Object();
  // The entrance moves the boss within the frame that creates it: 20 units in 60 frames is a third
  // of a unit a frame, so it is already at about 19.67.
  EXPECT_NEAR(boss.Position().y, 20.0f - 20.0f / 60.0f, 1e-3f);
  EXPECT_EQ(bosses[0]->Health, 40);
  // Makes 58 frames of falling, which leaves the boss about 0.67 above the ground.
  world.Step(57);
  EXPECT_GT(boss.Position().y, 0.0f);
  // The effect was set to the projectile object, so counting bullets counts landing effects.
  EXPECT_EQ(world.Scene().FindAll<Bullet>(true).size(), 0u);  // no landing effect yet
  world.Step(3);  // one second of frames (one more if the float sum falls just short)
  EXPECT_FLOAT_EQ(boss.Position().y, 0.0f);
  EXPECT_FLOAT_EQ(boss.Position().z, 15.0f);
  EXPECT_EQ(world.Scene().FindAll<Bullet>(true).size(), 1u);  // the landing effect
  EXPECT_NE(camera->Get<platform::CameraShake>(), nullptr);
  EXPECT_FALSE(board.ui->isVictory);  // only the boss's death wins
}

}  // namespace
}  // namespace kelvarra::test

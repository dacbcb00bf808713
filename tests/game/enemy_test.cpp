/*
 * Runs enemies, the registry that picks a target among them, the fail trigger and walls in a
 * simulated world, and checks what damage pays and stores. The fixture sets up the board and the
 * registry and runs one frame; a test then spawns its enemies, steps so that they start, and after
 * that sets health or deals damage. Kills and coin changes are counted through subscriptions,
 * while coins and level keys are read back from the preference store.
 */
#include "tests/game/board_fixture.h"

#include "game/enemies/enemy.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/fail.h"
#include "game/enemies/wall.h"
#include "game/flow/keys.h"
#include "platform/anim/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::Vec3;

class Enemies : public testing::Test {
 protected:
  // The step at the end lets the board and the registry start before a test spawns its first enemy
  // or writes its own values into the store.
  Enemies() : board(world, 4) {
    registry = &world.Create("EnemyManager").Add<EnemyManager>();
    killed = board.tasks->OnEnemyKilled.Subscribe([this](TaskType type, int amount) {
      EXPECT_EQ(type, TaskType::KillEnemy);
      EXPECT_EQ(amount, 1);
      ++kills;
    });
    coinsChanged = board.ui->OnCoinChanged.Subscribe([this] { ++coinChanges; });
    world.Step();
  }

  Enemy& Spawn(Vec3 position, bool boss = false, float speed = 0.0f) {
    // Holds back the creation hooks until the function returns, so they find the fields and
    // references below already filled in.
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& object = world.Create(boss ? "Boss" : "Enemy");
    object.SetPosition(position);
    object.SetEulerAngles({0, 180, 0});  // walking towards -z
    auto& collider = object.Add<platform::CapsuleCollider>();
    auto& animator = object.Add<platform::Animator>();
    animator.states = {"Walking", "WalkingBOSS", "EnemyVictory", "Death"};
    auto& enemy = object.Add<Enemy>();
    enemy.IsBoss = boss;
    enemy.WalkSpeed = speed;
    enemy.EnemyTransform = &object;
    enemy.EnemyCollider = &collider;
    enemy.EnemyAnimator = &animator;
    enemy.HealthBar = &world.Create("Bar", &object).Add<platform::Slider>();
    return enemy;
  }
  // The default of -1 tells a missing key from a stored 0.
  int Key(const char* key, int missing = -1) { return world.Prefs().GetInt(key, missing); }

  // The order matters: the board is built on the world, and destruction runs backwards, so the
  // subscriptions end before the counters their callbacks write to and before the board and world.
  GameWorld world;
  BoardFixture board;
  EnemyManager* registry = nullptr;
  int kills = 0;
  int coinChanges = 0;
  platform::Subscription killed;
  platform::Subscription coinsChanged;
};

TEST_F(Enemies, TargetIsTheNearestWithinTwentyFiveUnits) {
  // Distances count from the origin and the limit itself is out of range. In the tie both enemies
  // are 5 away, as 3, 4 and 4, 3 both give the root of 25.
  const struct {
    const char* name;
    std::vector<Vec3> positions;  // in registration order
    int expected;                 // index of the chosen enemy, -1 for none
  } cases[] = {
      {"none registered", {}, -1},
      {"at exactly 25", {{0, 0, 25}}, -1},
      {"at 24.99", {{0, 0, 24.99f}}, 0},
      {"at 30", {{30, 0, 0}}, -1},
      {"a tie goes to the earliest", {{3, 0, 4}, {-4, 0, 3}}, 0},
      {"the nearer decides even out of range", {{0, 0, 26}, {0, 0, 27}}, -1},
      {"later but nearer", {{0, 0, 10}, {0, 0, 5}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Enemy*> spawned;
    for (Vec3 p : c.positions)
      spawned.push_back(&Spawn(p));
    world.Step(2);
    EXPECT_EQ(registry->NearestEnemy.Get(), c.expected < 0 ? nullptr : spawned[c.expected]);
    // The cases share one world, so an enemy left over would compete for the target in the next
    // case.
    for (Enemy* e : spawned)
      world.Scene().Destroy(e->Object());
    world.Step();
    EXPECT_TRUE(registry->Enemies.empty());
  }
}

TEST_F(Enemies, RemovingTheTargetChoosesTheNextInTheNextFrame) {
  // Registered first but farther off, and itself in range at 10, so it becomes the target once the
  // nearer one has gone.
  Enemy& far = Spawn({0, 0, 10});
  Enemy& near = Spawn({0, 0, 5});
  world.Step(2);
  EXPECT_EQ(registry->NearestEnemy.Get(), &near);
  world.Scene().Destroy(near.Object());
  world.Step(2);
  EXPECT_EQ(registry->NearestEnemy.Get(), &far);
}

TEST_F(Enemies, ALethalHitAtExactlyTheRemainingHealthPaysTenPlusTheBonus) {
  // The board has already started, so the balance is set here to make the sums below exact.
  world.Prefs().SetInt(keys::kCoins, 0);
  Enemy& survivor = Spawn({0, 0, 20});
  Enemy& victim = Spawn({1, 0, 20});
  world.Step();
  survivor.SetMaxHealth(50);
  // 50 - 49 leaves 1, the smallest health that still counts as alive, so no kill is reported and
  // the bar shows 1.
  survivor.TakeDamage(49);
  EXPECT_EQ(survivor.Health, 1);
  EXPECT_FLOAT_EQ(survivor.HealthBar->Value(), 1.0f);
  EXPECT_EQ(kills, 0);

  victim.SetMaxHealth(50);
  victim.TakeDamage(50);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(Key(keys::kCoins), 10);
  EXPECT_EQ(coinChanges, 1);
  EXPECT_FALSE(victim.EnemyCollider->Enabled());
  EXPECT_EQ(victim.Health, 50);  // keeps its last positive value

  // The survivor has 1 health left and takes 3; the excess earns nothing. The 10 coins from the
  // first kill grow by 10 + 5 to 25.
  world.Prefs().SetInt(keys::kBonusCoins, 5);
  survivor.TakeDamage(3);
  EXPECT_EQ(Key(keys::kCoins), 25);
  world.Step();
  EXPECT_TRUE(registry->Enemies.empty());
}

TEST_F(Enemies, TwoHitsInOneFrameKillOnce) {
  world.Prefs().SetInt(keys::kCoins, 0);
  Enemy& enemy = Spawn({0, 0, 20});
  world.Step();
  enemy.SetMaxHealth(10);
  // A lethal hit leaves Health at its old value, here 10, so the second hit would come to zero
  // again. One kill and 10 coins show that death is remembered apart from Health.
  enemy.TakeDamage(10);
  enemy.TakeDamage(10);
  enemy.TakeDamage(0);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(Key(keys::kCoins), 10);
  EXPECT_EQ(coinChanges, 1);
}

TEST_F(Enemies, TheBossDeathWinsOnceAndDoublesTheEnemyHealth) {
  // With no stored health the result is 20, and 160 becomes 320. Twice the int maximum less 5 does
  // not fit in an int, so the last case must stop at the maximum instead of overflowing.
  const struct {
    std::optional<int> health;
    int expected;
  } cases[] = {{std::nullopt, 20},
               {160, 320},
               {std::numeric_limits<int>::max() - 5, std::numeric_limits<int>::max()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.health) {
      world.Prefs().SetInt(keys::kEnemyHeath, *c.health);
    } else {
      world.Prefs().DeleteAll();
    }
    // One win moves these to 4, 1 and 6: the boss counter starts over while the other two go up by
    // one. Were the second hit to win again, the level counters would read 5 and 7.
    world.Prefs().SetInt(keys::kCurrentLevel, 3);
    world.Prefs().SetInt(keys::kBossLevel, 5);
    world.Prefs().SetInt(keys::kLevel, 5);
    Enemy& boss = Spawn({0, 0, 20}, /*boss=*/true);
    world.Step();
    boss.SetMaxHealth(100);
    // The count runs on through all the cases, so the check compares with its value before this
    // boss.
    const int killsBefore = kills;
    boss.TakeDamage(100);
    boss.TakeDamage(100);  // a rocket blast in the same frame
    EXPECT_EQ(kills, killsBefore + 1);
    EXPECT_EQ(Key(keys::kEnemyHeath), c.expected);
    EXPECT_EQ(Key(keys::kCurrentLevel), 4);
    EXPECT_EQ(Key(keys::kBossLevel), 1);
    EXPECT_EQ(Key(keys::kLevel), 6);
    EXPECT_EQ(boss.EnemyAnimator->CurrentState(), "Death");
    EXPECT_EQ(boss.WalkSpeed, 0.0f);
    // No frame has passed since the hits, so the boss leaves the registry during the damage call
    // and cannot be targeted while its body remains.
    EXPECT_TRUE(registry->Enemies.empty());
    EXPECT_FALSE(boss.Object().Destroying());  // the body stays
    world.Scene().Destroy(boss.Object());
    world.Step();
  }
}

TEST_F(Enemies, WalkingIntoTheFailTriggerLosesTheLevelAndStopsEveryEnemy) {
  platform::SceneObject& line = world.Create("FailLine");
  line.SetPosition({0, 0, 2});
  auto& trigger = line.Add<platform::BoxCollider>();
  trigger.size = {20, 2, 0.5f};
  trigger.isTrigger = true;
  line.Add<Fail>();
  platform::SceneObject& crate = world.Create("Crate");  // not an enemy
  crate.SetPosition({0, 0, 2});
  crate.Add<platform::BoxCollider>().size = {0.5f, 0.5f, 0.5f};

  // At 6 units a second it is near z = 3 after ten frames, short of the trigger's front face at
  // 2.25, and well past that face within the next thirty.
  Enemy& runner = Spawn({0, 0, 4}, false, 6.0f);
  Enemy& walker = Spawn({3, 0, 20}, false, 1.0f);
  world.Step(10);
  EXPECT_FALSE(board.ui->isFail);  // the crate changed nothing
  world.Step(30);
  EXPECT_TRUE(board.ui->isFail);
  EXPECT_TRUE(board.ui->FailCanvas->ActiveSelf());
  EXPECT_EQ(runner.WalkSpeed, 0.0f);
  EXPECT_EQ(walker.WalkSpeed, 0.0f);
  EXPECT_EQ(walker.EnemyAnimator->CurrentState(), "EnemyVictory");

  // An enemy that starts after the failure stands from its first frame.
  Enemy& late = Spawn({-3, 0, 20}, false, 1.0f);
  world.Step();
  EXPECT_EQ(late.WalkSpeed, 0.0f);
  EXPECT_EQ(late.EnemyAnimator->CurrentState(), "EnemyVictory");
}

TEST(Damage, WallsIgnoreDamageAndTheLookUpStaysOnTheObject) {
  // No board or registry is created, so a wall must take a hit without either.
  GameWorld world;
  platform::SceneObject& wall = world.Create("Wall");
  wall.Add<Wall>();
  platform::SceneObject& child = world.Create("Collider", &wall);
  EXPECT_NE(DamageableOn(wall), nullptr);
  DamageableOn(wall)->TakeDamage(1000000);
  EXPECT_EQ(DamageableOn(child), nullptr);  // the parent's interface is not found
}

}  // namespace
}  // namespace kelvarra::test

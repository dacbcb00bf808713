/*
 * Assembles enemies in code and counts what their deaths announce. The constructor sets up the
 * registry and both listeners, then takes the first step; a test calls Spawn, steps the world so
 * the enemy can start and register, and then deals damage or reads the registry. The counters run
 * for the whole test, so a test with several rounds compares against an earlier value.
 */
#pragma once
// Enemies on a started board, for the tests of the enemy, its registry and the fail line.

#include "game/enemies/enemy.h"
#include "game/enemies/enemy_manager.h"
#include "platform/anim/animator.h"
#include "platform/physics/capsule_collider.h"
#include "platform/ui/slider.h"
#include "tests/game/board_fixture.h"

#include <gtest/gtest.h>

namespace kelvarra::test {

// A started four-platform board with an enemy registry; counts kills and coin changes.
class Enemies : public testing::Test {
 protected:
  Enemies() : board(world, 4) {
    registry = &world.Create("EnemyManager").Add<game::EnemyManager>();
    killed = board.tasks->OnEnemyKilled.Subscribe([this](game::TaskType type, int amount) {
      // These checks run on each kill, so a wrong type or amount fails whichever test caused it.
      EXPECT_EQ(type, game::TaskType::KillEnemy);
      EXPECT_EQ(amount, 1);
      ++kills;
    });
    coinsChanged = board.ui->OnCoinChanged().Subscribe([this] { ++coinChanges; });
    world.Step();
  }

  // The default speed of 0 keeps an enemy where it was put, so distances in a test stay exact.
  game::Enemy& Spawn(platform::Vec3 position, bool boss = false, float speed = 0.0f) {
    // Stays open until the function returns, so the batch covers the fields set below as well as
    // the added components.
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& object = world.Create(boss ? "Boss" : "Enemy");
    object.SetPosition(position);
    object.SetEulerAngles({0, 180, 0});  // walking towards -z
    auto& collider = object.Add<platform::CapsuleCollider>();
    auto& animator = object.Add<platform::Animator>();
    animator.states = {"Walking", "WalkingBOSS", "EnemyVictory", "Death"};
    auto& enemy = object.Add<game::Enemy>();
    enemy.IsBoss = boss;
    enemy.WalkSpeed = speed;
    enemy.EnemyTransform = &object;
    enemy.EnemyCollider = &collider;
    enemy.EnemyAnimator = &animator;
    enemy.HealthBar = &world.Create("Bar", &object).Add<platform::Slider>();
    return enemy;
  }
  // The default of -1 tells a key that was never written from a stored 0.
  int Key(const char* key, int missing = -1) { return world.Prefs().GetInt(key, missing); }

  GameWorld world;
  BoardFixture board;
  game::EnemyManager* registry = nullptr;
  int kills = 0;
  int coinChanges = 0;
  platform::Subscription killed;
  platform::Subscription coinsChanged;
};

}  // namespace kelvarra::test

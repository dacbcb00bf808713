/*
 * Supplies what a fight needs on top of a board: templates for projectiles and enemies, the enemy
 * registry, a sound player with silent clips, and fully wired towers. Tests create a tower with
 * MakeTower and a target with SpawnEnemy, step the world, then count projectiles with InFlight or
 * sounds with Played. The Combat class joins world, board and this fixture for tests that need all
 * three. Templates, stats and clips are owned here and handed out as raw pointers, so the fixture
 * must outlive their use.
 */
#pragma once
// Projectile, tower and enemy templates built in code over the board fixture, with a registry,
// a sound player and one stats asset per level.

#include "game/board/tower.h"
#include "game/enemies/bullet.h"
#include "game/enemies/bullet_pool.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_manager.h"
#include "game/presentation/sound_player.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "tests/game/board_fixture.h"

#include <gtest/gtest.h>

namespace kelvarra::test {

struct CombatFixture {
  explicit CombatFixture(GameWorld& world) : world(world) {
    // Only a recipe: no projectile exists until a pool or a test instantiates it.
    projectile = std::make_unique<platform::CodeTemplate>(
        "bullet", [](platform::Scene& scene, platform::SceneObject* parent) {
          platform::SceneObject& object = scene.CreateObject("Bullet", parent);
          auto& collider = object.Add<platform::SphereCollider>();
          collider.radius = 0.2f;
          collider.isTrigger = true;
          auto& bullet = object.Add<game::Bullet>();
          // At 1/60 s a frame this moves a projectile half a unit per step, so ten steps cover 5
          // units.
          bullet.BulletSpeed = 30.0f;
          bullet.RocketExplosionRadius = 3.0f;
          bullet.BulletTransform = &object;
          return &object;
        });
    enemy = std::make_unique<platform::CodeTemplate>(
        "enemy", [](platform::Scene& scene, platform::SceneObject* parent) {
          platform::SceneObject& object = scene.CreateObject("Enemy", parent);
          auto& collider = object.Add<platform::CapsuleCollider>();
          collider.radius = 0.4f;
          auto& e = object.Add<game::Enemy>();
          e.EnemyCollider = &collider;
          e.EnemyTransform = &object;
          return &object;
        });
    for (int level = 1; level <= 10; ++level) {
      stats.push_back(std::make_unique<game::TowerStats>());
      stats.back()->TowerLevel = level;
      stats.back()->BulletDamage = 10 * level;
    }
    // Holds back the creation hooks until the constructor ends, when the sound player has its
    // source and clips.
    platform::Scene::CreationBatch batch(world.Scene());
    registry = &world.Create("EnemyManager").Add<game::EnemyManager>();
    platform::SceneObject& soundObject = world.Create("Sound");
    auto& source = soundObject.Add<platform::AudioSource>();
    sound = &soundObject.Add<game::SoundPlayer>();
    sound->audioSource = &source;
    // The order matters, as the clips are assigned by index below: 0 shot, 1 launch, 2 hit, 3
    // boom. Played looks them up by these names.
    for (const char* name : {"shot", "launch", "hit", "boom"}) {
      clips.push_back(std::make_unique<platform::AudioClip>());
      clips.back()->name = name;
      clips.back()->samples.assign(100, 0.0f);
    }
    sound->GunShot = {clips[0].get()};
    sound->RocketLaunch = clips[1].get();
    sound->HitSoundEffect = clips[2].get();
    sound->ExplosionSound = clips[3].get();
  }

  // A tower of `type` standing at the origin facing +z, with muzzles on its top.
  game::Tower& MakeTower(game::TowerAttackType type, float reload = 1.0f) {
    // The hooks run as this method returns, after the stats and muzzles are set, so a caller can
    // read AttackSpeed and damage without a step.
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& root = world.Create("Tower");
    platform::SceneObject& top = world.Create("Top", &root);
    // The top sits at height 1, the height bullets aim at, so they fly level towards an enemy.
    top.SetLocalPosition({0, 1, 0});
    // The head is the top's only child and carries the gun and both muzzles, so they go with it
    // when a fail throws it off.
    platform::SceneObject& head = world.Create("Head", &top);
    platform::SceneObject& gun = world.Create("Gun", &head);
    platform::SceneObject& muzzle1 = world.Create("Muzzle1", &head);
    platform::SceneObject& muzzle2 = world.Create("Muzzle2", &head);
    muzzle1.SetLocalPosition({-0.3f, 0, 1});
    muzzle2.SetLocalPosition({0.3f, 0, 1});
    auto& tower = root.Add<game::Tower>();
    tower._TowerAttackType = type;
    // Each tower gets its own stats, so one reload time does not leak into another tower. The
    // damage values stay at their defaults.
    ownStats.push_back(std::make_unique<game::TowerStats>());
    ownStats.back()->ReloadTime = reload;
    tower.towerStats = ownStats.back().get();
    tower.MainTower = &top;
    tower.Gun = &gun;
    tower.GunRecoilPosition = {0, 0, -0.3f};
    // One template serves both kinds, since the pool marks the entries of its rocket list as
    // rockets.
    tower.Bullet = projectile.get();
    tower.Rocket = projectile.get();
    tower.BulletSpawnPosition1 = &muzzle1;
    tower.BulletSpawnPosition2 = &muzzle2;
    tower.RocketSpawnPosition1 = &muzzle1;
    tower.RocketSpawnPosition2 = &muzzle2;
    return tower;
  }

  game::Enemy& SpawnEnemy(platform::Vec3 at, int health = 1000) {
    // The rotation {1, 0, 0, 0} is the identity quaternion with w first. Health is set after the
    // enemy has been created, replacing whatever it began with.
    game::Enemy& e = *world.Scene().Instantiate(*enemy, at, {1, 0, 0, 0}).Get<game::Enemy>();
    e.SetMaxHealth(health);
    return e;
  }

  // Projectiles in flight (active bullets).
  int InFlight() const {
    int count = 0;
    // Spent projectiles and those waiting in a pool are not active and add nothing.
    for (auto* b : world.Scene().FindAll<game::Bullet>())
      count += b->isActive ? 1 : 0;
    return count;
  }

  int Played(const char* clip) {
    // With any other audio backend the result is -1, so a test expecting no sound fails instead of
    // passing unnoticed.
    auto* backend = dynamic_cast<platform::NullAudioBackend*>(
        &world.engine.Service<platform::Audio>().Backend());
    return backend ? backend->PlayCount(clip) : -1;
  }

  GameWorld& world;
  game::EnemyManager* registry = nullptr;
  game::SoundPlayer* sound = nullptr;
  std::unique_ptr<platform::CodeTemplate> projectile;
  std::unique_ptr<platform::CodeTemplate> enemy;
  std::vector<std::unique_ptr<game::TowerStats>> stats;
  std::vector<std::unique_ptr<game::TowerStats>> ownStats;
  std::vector<std::unique_ptr<platform::AudioClip>> clips;
};

// A started two-platform board with projectiles, enemies and a sound player.
class Combat : public testing::Test {
 protected:
  // The step lets the board, registry and sound player start before a test adds towers or enemies.
  Combat() : board(world, 2), combat(world) { world.Step(); }
  // The world comes first because both fixtures keep a reference to it; it is therefore also
  // destroyed last.
  GameWorld world;
  BoardFixture board;
  CombatFixture combat;
};

}  // namespace kelvarra::test

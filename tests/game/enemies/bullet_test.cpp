/*
 * Sends projectiles at enemies, a crate, a post and a wall in a stepped world, and checks the
 * damage dealt, whether the shot is spent and whether the hit sound played. Most shots are
 * instantiated at z = 0 and carried along +z by the steps. One comes from a pool and is switched
 * on in the middle of a frame, directly on its target.
 */
#include "tests/game/combat_fixture.h"

#include "game/common/keys.h"
#include "game/enemies/wall.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::Vec3;

TEST_F(Combat, ABulletDamagesOneTargetPlaysTheHitAndIsSpent) {
  Enemy& target = combat.SpawnEnemy({0, 0, 5}, 100);
  // Stands just behind and beside the target, so its full health at the end shows that the shot
  // did not go on or spread after its first hit.
  Enemy& bystander = combat.SpawnEnemy({0.6f, 0, 5.5f}, 100);
  platform::SceneObject& shot =
      world.Scene().Instantiate(*combat.projectile, {0, 0, 0}, {1, 0, 0, 0});
  Bullet& bullet = *shot.Get<Bullet>();
  bullet.BulletDamage = 30;
  world.Step(30);
  EXPECT_EQ(target.Health, 70);
  EXPECT_EQ(bystander.Health, 100);
  EXPECT_FALSE(bullet.isActive);
  EXPECT_FALSE(shot.ActiveSelf());
  EXPECT_EQ(combat.Played("hit"), 1);
}

// Fires a pooled shot from inside a frame step, as a tower does: after that frame's start pass.
struct Trigger : platform::Behaviour {
  Bullet* shot = nullptr;
  // Clearing the pointer makes this fire once; later frames find null and do nothing.
  void OnFrame() override {
    if (shot) shot->Object().SetActive(true);
    shot = nullptr;
  }
};

TEST_F(Combat, APooledShotThatHitsInTheFrameItIsFiredPlaysTheHit) {
  Enemy& target = combat.SpawnEnemy({0, 0, 5}, 100);
  auto& pool = world.Create("Pool").Add<BulletPool>();
  pool.Bullet = combat.projectile.get();
  pool.Rocket = combat.projectile.get();
  pool.FillPool();
  Trigger& trigger = world.Create("Trigger").Add<Trigger>();
  world.Step(12);  // past the sound player's first 0.1 s
  Bullet* shot = pool.GetBullet();
  shot->BulletDamage = 30;
  // Placed on the target itself, so the hit falls in the same frame as the activation and no
  // flight time separates the two.
  shot->Object().SetPosition({0, 0, 5});
  trigger.shot = shot;
  world.Step();
  EXPECT_EQ(target.Health, 70);
  EXPECT_EQ(combat.Played("hit"), 1);
}

// The second enemy stands about 1.8 units from the first, and the third stands 8 units away. With
// 40 rocket damage the two in range drop from 100 to 60, while the third keeps 100.
TEST_F(Combat, ARocketBlastsEveryDamageableInItsRadiusOncePerColliderWithoutAHitSound) {
  Enemy& first = combat.SpawnEnemy({0, 0, 5}, 100);
  Enemy& near = combat.SpawnEnemy({1.5f, 0, 6}, 100);
  Enemy& far = combat.SpawnEnemy({8, 0, 5}, 100);
  // A damageable with two colliders in range is hit twice.
  platform::SceneObject& crate = world.Create("Crate");
  crate.SetPosition({-1.5f, 0, 5});
  // Ignores the amount and counts calls, so the two colliders on the crate show up as two separate
  // hits.
  struct Counter : platform::Behaviour, IDamageable {
    void TakeDamage(int) override { ++hits; }
    int hits = 0;
  };
  auto& counter = crate.Add<Counter>();
  crate.Add<platform::BoxCollider>();
  crate.Add<platform::SphereCollider>();

  platform::SceneObject& shot =
      world.Scene().Instantiate(*combat.projectile, {0, 0, 0}, {1, 0, 0, 0});
  Bullet& rocket = *shot.Get<Bullet>();
  // The type is set after instantiation but before the first step, so the shot flies and hits as a
  // rocket from the start.
  rocket._BulletType = BulletType::Rocket;
  rocket.RocketDamage = 40;
  world.Step(30);
  EXPECT_EQ(first.Health, 60);
  EXPECT_EQ(near.Health, 60);
  EXPECT_EQ(far.Health, 100);
  EXPECT_EQ(counter.hits, 2);
  EXPECT_FALSE(rocket.isActive);
  EXPECT_EQ(combat.Played("hit"), 0);
}

TEST_F(Combat, BulletsPassWhatCannotBeDamagedAndStopOnWalls) {
  platform::SceneObject& post = world.Create("Post");  // no IDamageable
  post.SetPosition({0, 0, 3});
  post.Add<platform::BoxCollider>();
  platform::SceneObject& wall = world.Create("Wall");
  wall.SetPosition({0, 0, 8});
  wall.Add<platform::BoxCollider>().size = {4, 4, 0.5f};
  wall.Add<Wall>();
  platform::SceneObject& shot =
      world.Scene().Instantiate(*combat.projectile, {0, 0, 0}, {1, 0, 0, 0});
  world.Step(10);  // 5 units: past the post
  EXPECT_TRUE(shot.Get<Bullet>()->isActive);
  EXPECT_GT(shot.Position().z, 4.0f);
  // Twenty steps at half a unit each would reach z = 10 unhindered, so a position below 8.5 shows
  // that the wall ended the flight.
  world.Step(10);
  EXPECT_FALSE(shot.Get<Bullet>()->isActive);
  EXPECT_LT(shot.Position().z, 8.5f);

  platform::SceneObject& laser =
      world.Scene().Instantiate(*combat.projectile, {5, 0, 0}, {1, 0, 0, 0});
  laser.Get<Bullet>()->_BulletType = BulletType::Laser;
  world.Step(10);
  // Ten steps move a bullet 5 units, but a laser stays where it was placed.
  EXPECT_FLOAT_EQ(laser.Position().z, 0.0f);
}

}  // namespace
}  // namespace kelvarra::test

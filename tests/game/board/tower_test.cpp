/*
 * Tests how towers take their stats, time their shots, aim, and react to a failed level. The tests
 * make towers through the combat fixture, spawn an enemy where one is needed and step the world
 * frame by frame, reading the results from the towers' own fields and projectile pools. Upgrades
 * are set in the preferences before a tower is made; towers that already exist take new values
 * when the upgrade is announced.
 */
#include "tests/game/combat_fixture.h"

#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "game/enemies/wall.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::Vec3;

TEST_F(Combat, StatsAndUpgradesGiveIntervalAndDamage) {
  const struct {
    float reload;
    float reloadUpgrade;
    int damagePlus;
    float attackSpeed;
    int bullet;
    int rocket;
  } cases[] = {
      {1.0f, 0.95f, 0, 0.1f, 10, 5}, {0.5f, 0.3f, 0, 0.2f, 10, 5}, {1.0f, 0.0f, 15, 1.0f, 25, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reload);
    world.Prefs().SetFloat(keys::kTowerReloadTime, c.reloadUpgrade);
    world.Prefs().SetInt(keys::kTowerDamagePlus, c.damagePlus);
    Tower& tower = combat.MakeTower(TowerAttackType::SingleBullet, c.reload);
    EXPECT_NEAR(tower.AttackSpeed, c.attackSpeed, 1e-6f);
    EXPECT_EQ(tower.BulletDamage, c.bullet);
    EXPECT_EQ(tower.RocketDamage, c.rocket);
  }
  // A shop upgrade reaches every live tower at once.
  Tower& a = combat.MakeTower(TowerAttackType::SingleBullet);
  Tower& b = combat.MakeTower(TowerAttackType::Rocket);
  world.Step();
  // This replaces the 15 left by the last case instead of adding to it: 10 + 100 = 110 for
  // bullets, 5 + 100 = 105 for rockets.
  world.Prefs().SetInt(keys::kTowerDamagePlus, 100);
  LevelEvents::Of(world.Scene()).AnnounceUpgrade();
  EXPECT_EQ(a.BulletDamage, 110);
  EXPECT_EQ(b.RocketDamage, 105);
  EXPECT_GT(b.Index, a.Index);
}

TEST_F(Combat, OneShotPerIntervalOnlyWhileThereIsATarget) {
  Tower& tower = combat.MakeTower(TowerAttackType::SingleBullet, 1.0f);
  world.Step(120);  // no enemy: the timer stands still
  EXPECT_FLOAT_EQ(tower.Timer, 0.0f);
  EXPECT_EQ(combat.InFlight(), 0);

  combat.SpawnEnemy({0, 0, 20}, 1000000);
  // Declared before the subscription that writes to it, so it is destroyed after it.
  std::vector<uint64_t> shotFrames;
  const platform::Subscription shots =
      tower.Fire.Subscribe([&] { shotFrames.push_back(world.engine.GetClock().FrameCount()); });
  // Even at 61 frames apart, nine shots take only 549 of these 600 frames, hence the minimum of 9.
  world.Step(600);
  // One shot a second: 60 frames of 1/60 s apart (61 when the float sum falls just short).
  ASSERT_GE(shotFrames.size(), 9u);
  for (size_t i = 1; i < shotFrames.size(); ++i) {
    const uint64_t gap = shotFrames[i] - shotFrames[i - 1];
    EXPECT_TRUE(gap == 60 || gap == 61) << gap;
  }
  EXPECT_FLOAT_EQ(tower.EnemyPosition.y, 1.0f);
}

// Any type that fires rockets aims at height 0, the others at 1, though the enemy itself is
// spawned at height 0.
TEST_F(Combat, AttackTypesTakeTheirProjectilesAndAimAtTheirHeight) {
  const struct {
    TowerAttackType type;
    int bullets;
    int rockets;
    float aim;
  } cases[] = {{TowerAttackType::SingleBullet, 1, 0, 1.0f},
               {TowerAttackType::DoubleBullet, 2, 0, 1.0f},
               {TowerAttackType::Rocket, 0, 2, 0.0f},
               {TowerAttackType::RockerPlusBullet, 1, 2, 0.0f},
               {TowerAttackType::Laser, 0, 0, 1.0f}};
  combat.SpawnEnemy({3, 0, 24}, 1000000);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Tower& tower = combat.MakeTower(c.type, 0.5f);
    world.Step(1);
    // Just short of the 0.5 s interval: one more frame of 1/60 s brings the timer to about 0.507,
    // so the shot falls in the very next step.
    tower.Timer = 0.49f;
    world.Step(1);  // the shot
    int bullets = 0, rockets = 0;
    for (const auto& b : tower._BulletPool->Bullets)
      bullets += b && b->isActive ? 1 : 0;
    for (const auto& r : tower._BulletPool->Rockets)
      rockets += r && r->isActive ? 1 : 0;
    EXPECT_EQ(bullets, c.bullets);
    EXPECT_EQ(rockets, c.rockets);
    EXPECT_FLOAT_EQ(tower.EnemyPosition.y, c.aim);
    // The top looks at (x, aim, z) of the target.
    const Vec3 toAim = glm::normalize(tower.EnemyPosition - tower.MainTower->Position());
    // The dot product of two unit vectors is 1 when they point the same way; this tolerance allows
    // an angle of about 0.8 degrees.
    EXPECT_NEAR(glm::dot(tower.MainTower->Forward(), toAim), 1.0f, 1e-4f);
    world.Scene().Destroy(tower.Object());
    world.Step();
  }
}

TEST_F(Combat, AFailStopsFiringAndThrowsEveryGunHeadOff) {
  Tower& a = combat.MakeTower(TowerAttackType::SingleBullet);
  Tower& b = combat.MakeTower(TowerAttackType::Rocket);
  // Taken before the fail, because afterwards MainTower has no child left to ask for.
  platform::SceneObject* headA = a.MainTower->Child(0);
  combat.SpawnEnemy({0, 0, 20}, 1000000);
  world.Step(2);
  board.ui->Fail();
  EXPECT_TRUE(a.Fail && b.Fail);
  EXPECT_EQ(headA->Parent(), nullptr);
  EXPECT_NE(headA->Get<platform::RigidBody>(), nullptr);
  EXPECT_EQ(a.MainTower->ChildCount(), 0u);
  int shots = 0;
  // Subscribed only after the fail, so shots from the first two frames do not count. The enemy is
  // not removed, so a lack of shots comes from the fail.
  const platform::Subscription counting = a.Fire.Subscribe([&] { ++shots; });
  const float startY = headA->Position().y;
  world.Step(90);
  EXPECT_EQ(shots, 0);
  EXPECT_NE(headA->Position().y, startY);  // it flew
}

}  // namespace
}  // namespace kelvarra::test

#include "tests/game/combat_fixture.h"

#include "game/enemies/wall.h"
#include "game/flow/keys.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::Vec3;

class Combat : public testing::Test {
 protected:
  Combat() : board(world, 2), combat(world) { world.Step(); }
  GameWorld world;
  BoardFixture board;
  CombatFixture combat;
};

TEST_F(Combat, PoolRotationSkipsEntryZeroAndGrowsWhenTheNextIsBusy) {
  auto& pool = world.Create("Pool").Add<BulletPool>();
  pool.Bullet = combat.projectile.get();
  pool.Rocket = combat.projectile.get();
  pool.FillPool();
  ASSERT_EQ(pool.Bullets.size(), 5u);
  EXPECT_EQ(pool.Rockets[0]->_BulletType, BulletType::Rocket);
  EXPECT_FALSE(pool.Bullets[0]->isActive);

  for (int expected = 1; expected <= 4; ++expected) {
    Bullet* b = pool.GetBullet();
    EXPECT_EQ(b, pool.Bullets[expected].Get()) << expected;
    b->Object().SetActive(true);  // fired: in flight
  }
  Bullet* fifth = pool.GetBullet();  // wraps to 1, which is in flight
  EXPECT_EQ(pool.Bullets.size(), 6u);
  EXPECT_EQ(fifth, pool.Bullets[5].Get());
  EXPECT_TRUE(fifth->isActive);
  EXPECT_EQ(pool.BulletIndex, 1);
  pool.GetBullet();  // looks at entry 2, also in flight
  EXPECT_EQ(pool.Bullets.size(), 7u);

  for (const auto& b : pool.Bullets)
    b->Object().SetActive(true);  // the new ones fired too

  // A spent entry is handed out again; a destroyed one never is.
  pool.Bullets[3]->Object().SetActive(false);
  world.Scene().Destroy(pool.Bullets[4]->Object());
  world.Step();
  Bullet* third = pool.GetBullet();  // entry 3 is next
  EXPECT_EQ(third, pool.Bullets[3].Get());
  third->Object().SetActive(true);
  Bullet* replacement = pool.GetBullet();  // entry 4 is gone and the rest in flight: a new one
  ASSERT_EQ(pool.Bullets.size(), 8u);
  EXPECT_EQ(replacement, pool.Bullets[7].Get());
  EXPECT_EQ(pool.BulletIndex, 4) << "the index does not move back";
}

// Shots that outlive a few requests: a spent entry further round the rotation is taken before a
// new projectile is made, so steady fire stops adding projectiles once the pool covers the shots
// in flight.
TEST_F(Combat, PoolReusesASpentEntryFurtherRoundBeforeGrowing) {
  auto& pool = world.Create("Pool").Add<BulletPool>();
  pool.Bullet = combat.projectile.get();
  pool.Rocket = combat.projectile.get();
  pool.FillPool();
  for (const auto& b : pool.Bullets)
    b->Object().SetActive(true);
  pool.Bullets[2]->Object().SetActive(false);  // one spent, behind the index
  pool.BulletIndex = 3;
  EXPECT_EQ(pool.GetBullet(), pool.Bullets[2].Get());  // 4 is in flight, 1 too, then 2
  EXPECT_EQ(pool.BulletIndex, 2);
  EXPECT_EQ(pool.Bullets.size(), 5u);

  // Each shot lives for six requests: the pool settles at the size that covers them (entry 0,
  // never handed out, and six in flight).
  for (const auto& b : pool.Bullets)
    b->Object().SetActive(false);
  std::vector<Bullet*> inFlight;
  for (int shot = 0; shot < 200; ++shot) {
    if (inFlight.size() == 6) {
      inFlight.front()->Object().SetActive(false);
      inFlight.erase(inFlight.begin());
    }
    Bullet* b = pool.GetBullet();
    b->Object().SetActive(true);
    inFlight.push_back(b);
  }
  EXPECT_EQ(pool.Bullets.size(), 7u);
}

TEST_F(Combat, ABulletDamagesOneTargetPlaysTheHitAndIsSpent) {
  Enemy& target = combat.SpawnEnemy({0, 0, 5}, 100);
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
  shot->Object().SetPosition({0, 0, 5});
  trigger.shot = shot;
  world.Step();
  EXPECT_EQ(target.Health, 70);
  EXPECT_EQ(combat.Played("hit"), 1);
}

TEST_F(Combat, ARocketBlastsEveryDamageableInItsRadiusOncePerColliderWithoutAHitSound) {
  Enemy& first = combat.SpawnEnemy({0, 0, 5}, 100);
  Enemy& near = combat.SpawnEnemy({1.5f, 0, 6}, 100);
  Enemy& far = combat.SpawnEnemy({8, 0, 5}, 100);
  // A damageable with two colliders in range is hit twice.
  platform::SceneObject& crate = world.Create("Crate");
  crate.SetPosition({-1.5f, 0, 5});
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
  world.Step(10);
  EXPECT_FALSE(shot.Get<Bullet>()->isActive);
  EXPECT_LT(shot.Position().z, 8.5f);

  platform::SceneObject& laser =
      world.Scene().Instantiate(*combat.projectile, {5, 0, 0}, {1, 0, 0, 0});
  laser.Get<Bullet>()->_BulletType = BulletType::Laser;
  world.Step(10);
  EXPECT_FLOAT_EQ(laser.Position().z, 0.0f);
}

TEST(SoundWindow, OneEffectPerTenthOfASecond) {
  const struct {
    const char* name;
    std::vector<float> requestsAt;  // seconds after creation, stepped at 1/100 s
    int played;
  } cases[] = {
      {"nothing in the first tenth", {0.0f, 0.05f}, 0},
      {"same frame", {0.2f, 0.2f}, 1},
      {"0.05 s later is silent", {0.2f, 0.25f}, 1},
      {"0.15 s later plays", {0.2f, 0.35f}, 2},
      {"after a long quiet spell", {5.0f, 5.01f, 5.2f}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    BoardFixture board(world, 1);
    CombatFixture combat(world);
    float now = 0.0f;
    for (float at : c.requestsAt) {
      while (now < at - 1e-4f) {
        world.Step(1, 0.01f);
        now += 0.01f;
      }
      combat.sound->PlayHitSound();
    }
    EXPECT_EQ(combat.Played("hit"), c.played);
  }
  // Exactly zero is still closed.
  GameWorld world;
  BoardFixture board(world, 1);
  CombatFixture combat(world);
  combat.sound->Timer = 0.0f;
  combat.sound->PlayGunShot();
  EXPECT_EQ(combat.Played("shot"), 0);
  combat.sound->Timer = -0.01f;
  combat.sound->PlayExplosionSound();
  EXPECT_EQ(combat.Played("boom"), 1);
  EXPECT_FLOAT_EQ(combat.sound->Timer, 0.1f);
}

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
  world.Prefs().SetInt(keys::kTowerDamagePlus, 100);
  board.ui->OnUpgrade.Invoke();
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
  std::vector<uint64_t> shotFrames;
  const platform::Subscription shots =
      tower.Fire.Subscribe([&] { shotFrames.push_back(world.engine.GetClock().FrameCount()); });
  world.Step(600);
  // One shot a second: 60 frames of 1/60 s apart (61 when the float sum falls just short).
  ASSERT_GE(shotFrames.size(), 9u);
  for (size_t i = 1; i < shotFrames.size(); ++i) {
    const uint64_t gap = shotFrames[i] - shotFrames[i - 1];
    EXPECT_TRUE(gap == 60 || gap == 61) << gap;
  }
  EXPECT_FLOAT_EQ(tower.EnemyPosition.y, 1.0f);
}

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
    EXPECT_NEAR(glm::dot(tower.MainTower->Forward(), toAim), 1.0f, 1e-4f);
    world.Scene().Destroy(tower.Object());
    world.Step();
  }
}

TEST_F(Combat, AFailStopsFiringAndThrowsEveryGunHeadOff) {
  Tower& a = combat.MakeTower(TowerAttackType::SingleBullet);
  Tower& b = combat.MakeTower(TowerAttackType::Rocket);
  platform::SceneObject* headA = a.MainTower->Child(0);
  combat.SpawnEnemy({0, 0, 20}, 1000000);
  world.Step(2);
  board.ui->Fail();
  EXPECT_TRUE(a.Fail && b.Fail);
  EXPECT_EQ(headA->Parent(), nullptr);
  EXPECT_NE(headA->Get<platform::RigidBody>(), nullptr);
  EXPECT_EQ(a.MainTower->ChildCount(), 0u);
  int shots = 0;
  const platform::Subscription counting = a.Fire.Subscribe([&] { ++shots; });
  const float startY = headA->Position().y;
  world.Step(90);
  EXPECT_EQ(shots, 0);
  EXPECT_NE(headA->Position().y, startY);  // it flew
}

}  // namespace
}  // namespace kelvarra::test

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

}  // namespace
}  // namespace kelvarra::test

/*
 * Kills ordinary enemies and bosses with direct TakeDamage calls and checks the payout, the
 * counters and the stored progress. Several hits are dealt without a step between them, because a
 * death has to take effect inside the call and not at the next frame. Payouts and progress are
 * read back from the preferences, and kills and coin changes from the fixture's counters.
 */
#include "tests/game/enemies/enemy_fixture.h"

#include "game/common/keys.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::Vec3;

TEST_F(Enemies, ALethalHitAtExactlyTheRemainingHealthPaysTenPlusTheBonus) {
  world.Prefs().SetInt(keys::kCoins, 0);
  Enemy& survivor = Spawn({0, 0, 20});
  Enemy& victim = Spawn({1, 0, 20});
  world.Step();
  survivor.SetMaxHealth(50);
  survivor.TakeDamage(49);
  EXPECT_EQ(survivor.Health, 1);
  // The bar holds health points and not a fraction: 1 of 50 reads 1.0, not 0.02.
  EXPECT_FLOAT_EQ(survivor.HealthBar->Value(), 1.0f);
  EXPECT_EQ(kills, 0);

  victim.SetMaxHealth(50);
  victim.TakeDamage(50);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(Key(keys::kCoins), 10);
  EXPECT_EQ(coinChanges, 1);
  EXPECT_FALSE(victim.EnemyCollider->Enabled());
  EXPECT_EQ(victim.Health, 50);  // keeps its last positive value

  world.Prefs().SetInt(keys::kBonusCoins, 5);
  survivor.TakeDamage(3);
  // 10 from the first kill, then 10 plus the bonus of 5, which was stored only after the first
  // payout.
  EXPECT_EQ(Key(keys::kCoins), 25);
  world.Step();
  EXPECT_TRUE(registry->Enemies.empty());
}

// Health stays at 10 after the lethal hit, so a positive value does not mean the enemy is alive.
// The repeated hit and the hit of 0 must both find it already dead.
TEST_F(Enemies, TwoHitsInOneFrameKillOnce) {
  world.Prefs().SetInt(keys::kCoins, 0);
  Enemy& enemy = Spawn({0, 0, 20});
  world.Step();
  enemy.SetMaxHealth(10);
  enemy.TakeDamage(10);
  enemy.TakeDamage(10);
  enemy.TakeDamage(0);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(Key(keys::kCoins), 10);
  EXPECT_EQ(coinChanges, 1);
}

// With nothing stored the result is 20, so doubling starts from 10. The last row would overflow
// when doubled and is held at the largest int.
TEST_F(Enemies, TheBossDeathWinsOnceAndDoublesTheEnemyHealth) {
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
    // Written after the branch above, because DeleteAll would wipe these keys as well.
    world.Prefs().SetInt(keys::kCurrentLevel, 3);
    world.Prefs().SetInt(keys::kBossLevel, 5);
    world.Prefs().SetInt(keys::kLevel, 5);
    Enemy& boss = Spawn({0, 0, 20}, /*boss=*/true);
    world.Step();
    boss.SetMaxHealth(100);
    const int killsBefore = kills;
    boss.TakeDamage(100);
    boss.TakeDamage(100);  // a rocket blast in the same frame
    EXPECT_EQ(kills, killsBefore + 1);
    EXPECT_EQ(Key(keys::kEnemyHeath), c.expected);
    EXPECT_EQ(Key(keys::kCurrentLevel), 4);
    // The boss level goes back to 1, while the two level counters each rise by one.
    EXPECT_EQ(Key(keys::kBossLevel), 1);
    EXPECT_EQ(Key(keys::kLevel), 6);
    EXPECT_EQ(boss.EnemyAnimator->CurrentState(), "Death");
    EXPECT_EQ(boss.WalkSpeed, 0.0f);
    // Read before any step: a dead boss leaves the registry within the TakeDamage call.
    EXPECT_TRUE(registry->Enemies.empty());
    EXPECT_FALSE(boss.Object().Destroying());  // the body stays
    // The body would otherwise remain in the scene for the next row.
    world.Scene().Destroy(boss.Object());
    world.Step();
  }
}

}  // namespace
}  // namespace kelvarra::test

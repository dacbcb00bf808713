/*
 * Checks how sound effects are rationed: a request plays only once the shared timer has run below
 * zero, and playing sets it back to 0.1 s. The table steps the world to each request time and
 * counts what was played; the end sets the timer by hand to test its edge.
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
      // The time is a sum of many 0.01 steps, so the tolerance keeps rounding from adding a frame
      // past the request.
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

}  // namespace
}  // namespace kelvarra::test

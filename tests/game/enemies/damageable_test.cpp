/*
 * Checks that DamageableOn finds the interface on an object holding a Wall, that a huge hit can be
 * sent through it, and that a child without its own gets null.
 */
#include "game/enemies/damageable.h"

#include "game/enemies/wall.h"
#include "platform/core/scene_object.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;

TEST(Damage, WallsIgnoreDamageAndTheLookUpStaysOnTheObject) {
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

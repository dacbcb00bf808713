/*
 * Checks the brightness of a Flash, which Amount works out from the time of the last Trigger and
 * the time passed in. Since that time is an argument, the fall can be sampled without stepping the
 * world.
 */
#include "platform/render/flash.h"

#include "platform/core/scene_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using kelvarra::test::TestWorld;

TEST(Flash, NothingBeforeTheFirstTrigger) {
  TestWorld world;
  auto& flash = world.Create("Enemy").Add<Flash>();
  world.Step(3);
  EXPECT_FLOAT_EQ(flash.Amount(world.engine.GetClock().Time()), 0.0f);
}

TEST(Flash, FallsFromFullToNothingOverItsSecondsAndRestartsOnATrigger) {
  TestWorld world;
  auto& flash = world.Create("Enemy").Add<Flash>();
  flash.seconds = 0.2f;
  world.Step();
  flash.Trigger();
  const double at = world.engine.GetClock().Time();
  EXPECT_FLOAT_EQ(flash.Amount(at), 1.0f);
  // Half of the 0.2 seconds is gone: 1 - 0.1 / 0.2 = 0.5.
  EXPECT_NEAR(flash.Amount(at + 0.1), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(flash.Amount(at + 0.2), 0.0f);
  EXPECT_FLOAT_EQ(flash.Amount(at - 0.01), 0.0f) << "not before it was triggered";

  world.Step(6);
  flash.Trigger();
  EXPECT_FLOAT_EQ(flash.Amount(world.engine.GetClock().Time()), 1.0f);
}

TEST(Flash, ZeroSecondsNeverLights) {
  TestWorld world;
  auto& flash = world.Create("Enemy").Add<Flash>();
  flash.seconds = 0.0f;
  // Triggered and then read at the same moment, where a positive length would give 1. A length of
  // zero must give 0 and not a division by zero.
  flash.Trigger();
  EXPECT_FLOAT_EQ(flash.Amount(world.engine.GetClock().Time()), 0.0f);
}

TEST(Flash, OverFindsTheNearestEnabledFlashAbove) {
  TestWorld world;
  SceneObject& enemy = world.Create("Enemy");
  SceneObject& arm = world.Create("Arm", &enemy);
  SceneObject& hand = world.Create("Hand", &arm);
  auto& body = enemy.Add<Flash>();
  EXPECT_EQ(Flash::Over(hand), &body);
  auto& own = arm.Add<Flash>();
  EXPECT_EQ(Flash::Over(hand), &own);
  // A disabled flash is passed over, and the search goes on to the next ancestor.
  own.SetEnabled(false);
  EXPECT_EQ(Flash::Over(hand), &body);
  EXPECT_EQ(Flash::Over(world.Create("Other")), nullptr);
}

}  // namespace
}  // namespace platform

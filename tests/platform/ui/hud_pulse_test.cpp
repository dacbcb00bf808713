/*
 * Checks how the scale of a `HudPulse` runs over time: full at the trigger, back to 1 once its
 * seconds are over, measured on the unscaled clock.
 */
#include "platform/ui/hud_pulse.h"

#include "platform/core/scene_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using kelvarra::test::TestWorld;

TEST(HudPulse, SwellsAtTheTriggerAndSettlesOverItsSecondsOfRealTime) {
  TestWorld world;
  auto& pulse = world.Create("Coins").Add<HudPulse>();
  pulse.scale = 1.4f;
  pulse.seconds = 0.4f;
  EXPECT_FLOAT_EQ(pulse.ScaleAt(world.engine.GetClock().UnscaledTime()), 1.0f) << "untouched";
  world.engine.GetClock().SetTimeScale(0.0f);
  pulse.Trigger();
  const double at = world.engine.GetClock().UnscaledTime();
  EXPECT_FLOAT_EQ(pulse.ScaleAt(at), 1.4f);
  // The time is passed in, so later moments can be checked without stepping. A straight-line fall
  // would give 1.2 here, which the upper bound rules out.
  const float halfway = pulse.ScaleAt(at + 0.2);
  EXPECT_GT(halfway, 1.0f);
  EXPECT_LT(halfway, 1.2f) << "most of the swell is gone half way";
  EXPECT_FLOAT_EQ(pulse.ScaleAt(at + 0.4), 1.0f);
  world.Step(3);
  EXPECT_LT(pulse.ScaleAt(world.engine.GetClock().UnscaledTime()), 1.4f)
      << "real time runs on while the game is paused";
}

}  // namespace
}  // namespace platform

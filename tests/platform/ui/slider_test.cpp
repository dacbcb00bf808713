/*
 * Checks that a Slider keeps its value inside the range, whether the value or the range changes,
 * and announces real changes only. Its fill fraction is the value's place between minimum and
 * maximum.
 */
#include "platform/ui/slider.h"

#include "tests/platform/ui/hud_world.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace platform {
namespace {

TEST(Slider, ValueIsClampedIntoTheRange) {
  struct Case {
    float min, max, set, value, fraction;
  };
  // A range may run backwards: from 20 to 10, the value 12 gives (12 - 20) / (10 - 20) = 0.8, and
  // 30 is clamped to 20, the empty end. A range of no width, 5 to 5, gives a fraction of 0 where
  // the division would have no result.
  const Case cases[] = {
      {0.0f, 1.0f, 0.25f, 0.25f, 0.25f},  {0.0f, 100.0f, 150.0f, 100.0f, 1.0f},
      {0.0f, 100.0f, -5.0f, 0.0f, 0.0f},  {10.0f, 20.0f, 15.0f, 15.0f, 0.5f},
      {10.0f, 20.0f, 0.0f, 10.0f, 0.0f},  {5.0f, 5.0f, 7.0f, 5.0f, 0.0f},
      {20.0f, 10.0f, 12.0f, 12.0f, 0.8f}, {20.0f, 10.0f, 30.0f, 20.0f, 0.0f},
  };
  test::HudWorld hud;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.min << ".." << c.max << ", set " << c.set);
    Slider& slider = hud.world.Create("Bar", &hud.root).Add<Slider>();
    slider.SetMinValue(c.min);
    slider.SetMaxValue(c.max);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.Value(), c.value);
    EXPECT_FLOAT_EQ(slider.FillFraction(), c.fraction);
  }
}

TEST(Slider, ChangingTheRangeClampsTheValueAtOnce) {
  test::HudWorld hud;
  Slider& health = hud.world.Create("HealthBar", &hud.root).Add<Slider>();
  health.SetMaxValue(200.0f);
  health.SetValue(150.0f);
  health.SetMaxValue(100.0f);
  EXPECT_FLOAT_EQ(health.Value(), 100.0f);
  health.SetMaxValue(300.0f);
  EXPECT_FLOAT_EQ(health.Value(), 100.0f) << "the clamped value stays when the range grows back";
  // Raising the minimum pushes the value up in the same way: 100 lies below 120.
  health.SetMinValue(120.0f);
  EXPECT_FLOAT_EQ(health.Value(), 120.0f);
}

TEST(Slider, AChangeOfTheStoredValueIsAnnouncedWithTheValuesBeforeAndAfter) {
  test::HudWorld hud;
  Slider& health = hud.world.Create("HealthBar", &hud.root).Add<Slider>();
  health.SetMaxValue(100.0f);
  std::vector<std::pair<float, float>> changes;
  const Subscription listening = health.OnValueChanged.Subscribe(
      [&](float before, float after) { changes.emplace_back(before, after); });
  health.SetValue(100.0f);
  // Setting the value it already has announces nothing, so five calls give three entries.
  health.SetValue(100.0f);
  health.SetValue(250.0f);  // clamped: no change
  health.SetValue(40.0f);
  health.SetMaxValue(30.0f);  // the range clamps the value
  EXPECT_EQ(changes, (std::vector<std::pair<float, float>>{
                         {0.0f, 100.0f}, {100.0f, 40.0f}, {40.0f, 30.0f}}));
}

}  // namespace
}  // namespace platform

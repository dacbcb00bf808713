/*
 * Checks the sky's blend from its top colour to the fog, and which Sky a scene lookup returns. The
 * blend is a plain function of the height on screen and the fog colour, so no frames are stepped.
 */
#include "platform/render/sky.h"

#include "platform/core/scene_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using kelvarra::test::TestWorld;

TEST(Sky, ShadesFromItsTopColourToTheFogAtTheHorizonAndStaysThere) {
  TestWorld world;
  auto& sky = world.Create("Sky").Add<Sky>();
  sky.topColor = {0.0f, 0.0f, 1.0f, 1.0f};
  sky.horizonShare = 0.5f;
  const ColorRgba fog{1.0f, 1.0f, 1.0f, 1.0f};
  struct Case {
    float fromTop;
    float red;  // the fog's share
  };
  // The share is fromTop / horizonShare held within 0 and 1: 0.25 / 0.5 = 0.5, while 0.9 stays at
  // 1 and -1 at 0. Blue is 1 in both colours, so it never changes.
  const Case cases[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.9f, 1.0f}, {-1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("from the top " + std::to_string(c.fromTop));
    const ColorRgba colour = sky.ColorAt(c.fromTop, fog);
    EXPECT_NEAR(colour.r, c.red, 1e-5f);
    EXPECT_FLOAT_EQ(colour.b, 1.0f);
  }
}

TEST(Sky, AHorizonAtTheTopIsAllFog) {
  TestWorld world;
  auto& sky = world.Create("Sky").Add<Sky>();
  // A share of zero must not end in a division by zero, even at the very top.
  sky.horizonShare = 0.0f;
  const ColorRgba fog{0.5f, 0.6f, 0.7f, 1.0f};
  EXPECT_EQ(sky.ColorAt(0.0f, fog), fog);
}

TEST(Sky, FindSkipsDisabledSkiesAndInactiveObjects) {
  TestWorld world;
  EXPECT_EQ(Sky::Find(world.Scene()), nullptr);
  auto& off = world.Create("Off").Add<Sky>();
  off.SetEnabled(false);
  SceneObject& hidden = world.Create("Hidden");
  hidden.Add<Sky>();
  hidden.SetActive(false);
  EXPECT_EQ(Sky::Find(world.Scene()), nullptr);
  auto& shown = world.Create("Shown").Add<Sky>();
  EXPECT_EQ(Sky::Find(world.Scene()), &shown);
}

}  // namespace
}  // namespace platform

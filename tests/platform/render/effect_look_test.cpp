/*
 * Checks how an EffectLook turns a point in time into progress, opacity and a changed matrix. The
 * tests never step the world: each reads the clock once and passes in later times itself.
 * ApplyEffectLooks takes an object and its world matrix, applies the enabled looks on that object
 * and its ancestors, and returns the matrix and opacity to draw with.
 */
#include "platform/render/effect_look.h"

#include "platform/core/scene_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using kelvarra::test::TestWorld;

constexpr float kTolerance = 1e-4f;

TEST(EffectLook, ProgressWaitsForTheDelayThenRunsOverItsSecondsAndStays) {
  TestWorld world;
  auto& look = world.Create("Burst").Add<EffectLook>();
  look.delaySeconds = 0.5f;
  look.seconds = 1.0f;
  // No step runs after the look is added, so this is also the time it was born. Progress takes a
  // time on the clock, not an age.
  const double born = world.engine.GetClock().Time();
  struct Case {
    double age;
    float progress;
  };
  // At an age of 0.75 the delay leaves 0.25 of the one second, so progress is 0.25. Ages inside
  // the delay stay at 0, and those past 1.5 stay at 1.
  const Case cases[] = {{0.0, 0.0f}, {0.5, 0.0f}, {0.75, 0.25f}, {1.5, 1.0f}, {9.0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("age " + std::to_string(c.age));
    EXPECT_NEAR(look.Progress(born + c.age), c.progress, kTolerance);
  }
}

TEST(EffectLook, FadesToItsEndOpacitySlowlyFirst) {
  TestWorld world;
  auto& look = world.Create("Number").Add<EffectLook>();
  look.seconds = 1.0f;
  look.endOpacity = 0.0f;
  const double born = world.engine.GetClock().Time();
  EXPECT_FLOAT_EQ(look.Opacity(born), 1.0f);
  // A linear fade would give exactly 0.5 here, so the strict comparison requires the slow start.
  EXPECT_GT(look.Opacity(born + 0.5), 0.5f) << "still readable half way";
  EXPECT_NEAR(look.Opacity(born + 1.0), 0.0f, kTolerance);
}

TEST(EffectLook, GrowsAboutItsOriginAndRisesInTheWorld) {
  TestWorld world;
  SceneObject& ring = world.Create("Ring");
  ring.SetPosition({2.0f, 0.0f, 3.0f});
  SceneObject& part = world.Create("Part", &ring);
  part.SetLocalPosition({1.0f, 0.0f, 0.0f});
  auto& look = ring.Add<EffectLook>();
  look.seconds = 1.0f;
  look.startScale = 1.0f;
  look.endScale = 3.0f;
  look.rise = 2.0f;
  const double end = world.engine.GetClock().Time() + 1.0;

  // The part starts at x = 2 + 1 = 3. Scaling by 3 about the ring's origin gives 2 + 1 * 3 = 5,
  // while scaling about the world's origin would give 9.
  const LookedPose pose = ApplyEffectLooks(part, part.LocalToWorld(), end);
  // The part one unit right of the origin ends three units right of it, two units up.
  const Vec3 at(pose.world[3]);
  EXPECT_NEAR(at.x, 5.0f, kTolerance);
  EXPECT_NEAR(at.y, 2.0f, kTolerance);
  EXPECT_NEAR(at.z, 3.0f, kTolerance);
  // The length of the first column is the scale along x.
  EXPECT_NEAR(glm::length(Vec3(pose.world[0])), 3.0f, kTolerance);
  EXPECT_FLOAT_EQ(pose.opacity, 1.0f);
}

TEST(EffectLook, LooksOnAncestorsComposeAndDisabledOnesDoNothing) {
  TestWorld world;
  SceneObject& outer = world.Create("Corpse");
  SceneObject& inner = world.Create("Body", &outer);
  auto& tilt = outer.Add<EffectLook>();
  tilt.seconds = 0.5f;
  tilt.tiltDegrees = 90.0f;
  auto& fade = inner.Add<EffectLook>();
  fade.seconds = 0.5f;
  fade.endOpacity = 0.25f;
  // Long past both looks' half second, so each is at its end value.
  const double end = world.engine.GetClock().Time() + 10.0;

  const LookedPose both = ApplyEffectLooks(inner, inner.LocalToWorld(), end);
  EXPECT_NEAR(both.opacity, 0.25f, kTolerance);
  // Tipped forwards about x: the figure's up now points along +z.
  EXPECT_NEAR(glm::normalize(Vec3(both.world[1])).z, 1.0f, kTolerance);

  fade.SetEnabled(false);
  // Opacity goes back to 1 because the fade was its only source, while the ancestor's tilt still
  // applies.
  const LookedPose tiltOnly = ApplyEffectLooks(inner, inner.LocalToWorld(), end);
  EXPECT_FLOAT_EQ(tiltOnly.opacity, 1.0f);
  EXPECT_NEAR(glm::normalize(Vec3(tiltOnly.world[1])).z, 1.0f, kTolerance);
}

TEST(EffectLook, WithoutLooksTheMatrixIsLeftAsItIs) {
  TestWorld world;
  SceneObject& plain = world.Create("Plain");
  plain.SetPosition({1.0f, 2.0f, 3.0f});
  const LookedPose pose = ApplyEffectLooks(plain, plain.LocalToWorld(), 5.0);
  EXPECT_EQ(pose.world, plain.LocalToWorld());
  EXPECT_FLOAT_EQ(pose.opacity, 1.0f);
}

}  // namespace
}  // namespace platform

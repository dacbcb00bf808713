#include "platform/anim/lifetime.h"

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The object goes, children included, once its seconds of scaled time have passed since its
// start; a paused clock holds it.
TEST(Lifetime, DestroysItsObjectAfterItsSecondsOfScaledTime) {
  kelvarra::test::TestWorld world;
  SceneObject& effect = world.Create("Effect");
  world.Create("Spark", &effect);
  effect.Add<Lifetime>().seconds = 0.5f;
  Ref<SceneObject> ref(&effect);

  world.Step(20);
  world.engine.GetClock().SetTimeScale(0.0f);
  world.Step(60);
  EXPECT_TRUE(ref);
  world.engine.GetClock().SetTimeScale(1.0f);
  world.Step(9);
  EXPECT_TRUE(ref) << "29 frames of 1/60 s are short of 0.5 s";
  world.Step(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.Scene().FindObject("Effect/Spark"), nullptr);
}

}  // namespace
}  // namespace platform

#include "game/presentation/rotate_object.h"

#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using game::RotateObject;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

float TurnedDegrees(Quat a, Quat b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// One second of frames, each with its own rotation step.
constexpr int kSecond = 60;

TEST(RotateObject, TurnsAtItsSpeedAboutItsDirectionWhateverTheLength) {
  const struct {
    Vec3 direction;
    float degrees;  // after one second
  } cases[] = {{{0, 2, 0}, 90.0f}, {{0, 1, 0}, 90.0f}, {{0, 0.001f, 0}, 90.0f}, {{0, 0, 0}, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.y);
    TestWorld world;
    SceneObject& sail = world.Create("Sail");
    auto& rotate = sail.Add<RotateObject>();
    rotate.speed = 90.0f;
    rotate.eulersDirection = c.direction;
    world.Step(kSecond);
    EXPECT_NEAR(TurnedDegrees(sail.Rotation(), Quat(1, 0, 0, 0)), c.degrees, 0.05f);
    if (c.degrees > 0.0f) {
      // About the vertical: the up axis stays put while forward turns towards +x.
      EXPECT_NEAR(sail.Up().y, 1.0f, 1e-5f);
      EXPECT_NEAR(sail.Forward().x, 1.0f, 1e-3f);
    }
  }
}

TEST(RotateObject, SpinsAboutTheWorldsAxesOrItsOwn) {
  for (const bool world_space : {true, false}) {
    SCOPED_TRACE(world_space ? "world" : "self");
    TestWorld world;
    SceneObject& sail = world.Create("Sail");
    sail.SetEulerAngles({0, 0, 90});  // lying on its side: its own up is the world's -x
    auto& rotate = sail.Add<RotateObject>();
    rotate.speed = 45.0f;
    rotate.eulersDirection = {0, 1, 0};
    rotate.SpaceWorld = world_space;
    const Vec3 upBefore = sail.Up();
    world.Step(kSecond);
    if (world_space) {
      // The world's vertical is not its own: its own up swings round.
      EXPECT_GT(glm::distance(sail.Up(), upBefore), 0.5f);
    } else {
      EXPECT_LT(glm::distance(sail.Up(), upBefore), 1e-4f);
    }
    EXPECT_NEAR(TurnedDegrees(sail.Rotation(), platform::QuatFromEuler({0, 0, 90})), 45.0f, 0.05f);
  }
}

TEST(RotateObject, StopsWhileTimeIsStopped) {
  TestWorld world;
  SceneObject& sail = world.Create("Sail");
  auto& rotate = sail.Add<RotateObject>();
  rotate.speed = 90.0f;
  rotate.eulersDirection = {1, 0, 0};
  world.Step();
  const Quat before = sail.Rotation();
  world.engine.GetClock().SetTimeScale(0.0f);
  world.Step(kSecond);
  EXPECT_EQ(sail.Rotation(), before);
}

}  // namespace
}  // namespace kelvarra::test

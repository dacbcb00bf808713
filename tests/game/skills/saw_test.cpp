/*
 * Steps a saw through simulated frames and checks its wandering between points of a box and the
 * single hit it deals to a target resting in its blade.
 */
#include "game/skills/saw.h"

#include "tests/game/skills/hazard_fixture.h"

namespace kelvarra::test {
namespace {

using platform::Vec3;

// The height must be 0 although the test's area has y 5, so a target point takes only x and z from
// the area.
bool InArea(Vec3 p) {
  return p.x >= 10.0f && p.x <= 12.0f && p.z >= 20.0f && p.z <= 24.0f && p.y == 0.0f;
}

TEST_F(Hazards, ASawWandersBetweenPointsOfItsOwnArea) {
  platform::SceneObject& object = world.Create("Saw");
  object.SetPosition({0.0f, 0.0f, 0.0f});  // outside its area
  auto& saw = object.Add<game::Saw>();
  saw.minPos = {10.0f, 5.0f, 20.0f};
  saw.maxPos = {12.0f, 5.0f, 24.0f};
  EXPECT_EQ(saw.Damage, 4);
  EXPECT_EQ(saw.PositionToMove, Vec3(0.0f));

  world.Step(1, 0.1f);
  const Vec3 first = saw.PositionToMove;
  EXPECT_TRUE(InArea(first));
  // Straight towards it at 10 units a second.
  EXPECT_NEAR(glm::length(object.Position()), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(glm::normalize(object.Position()), glm::normalize(first)), 1.0f, 1e-5f);

  // It stops on each point and then heads for another, never leaving the area once there.
  int targets = 1;
  Vec3 last = first;
  for (int frame = 0; frame < 300; ++frame) {
    world.Step(1, 0.1f);
    EXPECT_TRUE(InArea(saw.PositionToMove));
    if (saw.PositionToMove != last) {
      ++targets;
      last = saw.PositionToMove;
    }
    // The farthest corner, (12, 24), is about 26.8 units from the origin and the saw covers 1 unit
    // a frame, so by frame 40 it must have entered the area.
    if (frame > 40) {
      EXPECT_TRUE(InArea(object.Position())) << frame;
    }
  }
  EXPECT_GT(targets, 5);
}

TEST_F(Hazards, ASawCutsOncePerEntry) {
  platform::SceneObject& object = world.Create("Saw");
  auto& blade = object.Add<platform::SphereCollider>();
  blade.isTrigger = true;
  blade.radius = 0.8f;
  blade.centre = {0.0f, 0.5f, 0.0f};
  auto& saw = object.Add<game::Saw>();
  // Speed 0 keeps the blade over the target, which sits 0.5 from its centre and inside the 0.8
  // radius, for the full 20 frames.
  saw.MoveSpeed = 0.0f;
  MakeTarget("Enemy", {0.5f, 0.5f, 0.0f});
  world.Step(20);
  EXPECT_EQ(HitsOn("Enemy"), (HitLog{{"Enemy", 4, 1}}));
}

}  // namespace
}  // namespace kelvarra::test

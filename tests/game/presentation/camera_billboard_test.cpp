/*
 * Checks how a billboard turns and moves its object to suit the main camera. Each test builds a
 * small scene, steps the world so the component updates, and compares the object's transform with
 * the camera's. Objects and cameras are moved between steps, because the result has to be worked
 * out afresh each frame and must not depend on the last one. Full facing, yaw alone, the offset
 * along the view and a scene with no camera are covered in turn.
 */
#include "game/presentation/camera_billboard.h"

#include "platform/render/camera.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using game::CameraBillboard;
using platform::SceneObject;
using platform::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The angle between two orientations, in degrees.
float AngleBetween(platform::Quat a, platform::Quat b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
  // push the dot product of two equal orientations just above 1, where acos would return NaN,
  // hence the min.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// Pitched and turned, so a billboard that ignores either angle does not match by accident.
SceneObject& MainCamera(TestWorld& world) {
  SceneObject& camera = world.Create("Camera");
  camera.SetPosition({0, 14, -10});
  camera.SetEulerAngles({50, 10, 0});
  camera.Add<platform::Camera>().main = true;
  return camera;
}

TEST(CameraBillboard, WithAllFlagsTakesTheCamerasOrientationEveryFrame) {
  TestWorld world;
  SceneObject& camera = MainCamera(world);
  // Health bars on enemies that face every which way, one under a turned parent.
  SceneObject& enemy = world.Create("Enemy");
  enemy.SetPosition({3, 0, 4});
  enemy.SetEulerAngles({0, 200, 0});
  SceneObject& bar = world.Create("HealthBar", &enemy);
  bar.SetLocalPosition({0, 1.5f, 0});
  bar.Add<CameraBillboard>();
  SceneObject& loose = world.Create("LooseBar");
  loose.SetPosition({-6, 1, 8});
  loose.SetEulerAngles({10, 90, 30});
  loose.Add<CameraBillboard>();

  for (int frame = 0; frame < 3; ++frame) {
    world.Step();
    for (const SceneObject* billboard : {&bar, &loose}) {
      SCOPED_TRACE(testing::Message() << billboard->Name() << " frame " << frame);
      EXPECT_LT(AngleBetween(billboard->Rotation(), camera.Rotation()), 0.05f);
      // The seen face is -z: forward points away from the viewer.
      EXPECT_GT(glm::dot(billboard->Forward(), billboard->Position() - camera.Position()), 0.0f);
    }
    // Turned after the checks, so the next step has to undo the enemy's turn and follow the
    // camera's new angles. Frame 1 sees the camera at pitch 30, yaw -40, and frame 2 at pitch 10,
    // yaw -40, roll 15.
    camera.SetEulerAngles({30.0f - 20.0f * frame, -40.0f, 15.0f * frame});
    enemy.Rotate({0, 45, 0});
  }
}

// The camera has pitch 40 and roll 20, so a sign that took more than the yaw would lean, and its
// up vector or the height of its forward vector would give it away.
TEST(CameraBillboard, OnlyYawHeldUprightWhenOnlyBillboardYIsOn) {
  TestWorld world;
  SceneObject& camera = MainCamera(world);
  camera.SetEulerAngles({40, 30, 20});
  SceneObject& sign = world.Create("Sign");
  sign.SetEulerAngles({0, 200, 0});
  auto& billboard = sign.Add<CameraBillboard>();
  billboard.BillboardX = false;
  billboard.BillboardZ = false;
  world.Step();

  // What the three flags on would give, with pitch and roll then taken out.
  SceneObject& probe = world.Create("Probe");
  probe.LookAt(camera.Forward(), camera.Up());
  const float yaw = probe.EulerAngles().y;
  const Vec3 euler = sign.EulerAngles();
  EXPECT_NEAR(euler.y, yaw, 1e-3f);
  ExpectNear(sign.Up(), platform::kUp);
  EXPECT_NEAR(sign.Forward().y, 0.0f, 1e-5f);
}

// With an offset of 0.5, adding to the previous position instead of the resting place would put
// the bar about 2 units out by the fourth frame. The negative case moves it towards the camera.
TEST(CameraBillboard, OffsetToCameraKeepsAFixedDistanceFromTheRestingPlace) {
  const struct {
    float offset;
    float beyond;  // along the camera's viewing direction, from the resting place
  } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {-0.75f, -0.75f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    TestWorld world;
    SceneObject& camera = MainCamera(world);
    SceneObject& enemy = world.Create("Enemy");
    enemy.SetPosition({2, 0, 6});
    SceneObject& bar = world.Create("HealthBar", &enemy);
    bar.SetLocalPosition({0, 2.45f, 0});
    bar.Add<CameraBillboard>().OffsetToCamera = c.offset;
    // The parent walks; the offset must not pile up from frame to frame.
    for (int frame = 0; frame < 4; ++frame) {
      world.Step();
      SCOPED_TRACE(frame);
      // The enemy is not rotated, so the bar's local offset can be added to its world position as
      // it is.
      const Vec3 rest = enemy.Position() + Vec3(0, 2.45f, 0);
      ExpectNear(bar.Position(), rest + camera.Forward() * c.beyond);
      enemy.Translate({0, 0, -0.3f}, platform::Space::kWorld);
    }
  }
}

// The offset is set to 1 so that a move would show, and the bar has a rotation of its own so that
// a reset to the default would show too.
TEST(CameraBillboard, KeepsItsPlaceAndRotationWithoutACamera) {
  TestWorld world;
  SceneObject& bar = world.Create("HealthBar");
  bar.SetEulerAngles({0, 30, 0});
  bar.SetPosition({1, 2, 3});
  const platform::Quat before = bar.Rotation();
  bar.Add<CameraBillboard>().OffsetToCamera = 1.0f;
  world.Step(2);
  EXPECT_EQ(bar.Rotation(), before);
  ExpectNear(bar.Position(), {1, 2, 3});
}

}  // namespace
}  // namespace kelvarra::test

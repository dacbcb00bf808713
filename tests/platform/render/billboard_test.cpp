/*
 * Checks that an object with a Billboard takes on the main camera's right and up axes after each
 * step, whatever its own rotation or its parent's. A TestWorld steps the scene, and the results
 * are read back as world axes. With no camera in the scene, the rotation has to stay exactly as it
 * was.
 */
#include "platform/render/billboard.h"

#include "platform/render/camera.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Billboard, FacesTheMainCameraInTheLateStep) {
  kelvarra::test::TestWorld world;
  SceneObject& cameraObject = world.Create("Camera");
  cameraObject.SetPosition({0, 14, -10});
  cameraObject.SetEulerAngles({50, 10, 0});
  cameraObject.Add<Camera>().main = true;

  // Health bars on enemies that face every which way, one under a turned parent.
  SceneObject& enemy = world.Create("Enemy");
  // The parent's turn of 200 degrees has to be cancelled out of the bar's local rotation, or its
  // world axes won't match the camera's.
  enemy.SetPosition({3, 0, 4});
  enemy.SetEulerAngles({0, 200, 0});
  SceneObject& bar = world.Create("HealthBar", &enemy);
  bar.SetLocalPosition({0, 1.5f, 0});
  bar.Add<Billboard>();
  SceneObject& loose = world.Create("LooseBar");
  loose.SetPosition({-6, 1, 8});
  loose.SetEulerAngles({10, 90, 30});
  loose.Add<Billboard>();

  for (int frame = 0; frame < 2; ++frame) {
    world.Step();
    for (const SceneObject* billboard : {&bar, &loose}) {
      SCOPED_TRACE(testing::Message() << billboard->Name() << " frame " << frame);
      ExpectNear(billboard->Right(), cameraObject.Right());
      ExpectNear(billboard->Up(), cameraObject.Up());
      // The seen face is -z: forward points away from the viewer.
      EXPECT_GT(glm::dot(billboard->Forward(), billboard->Position() - cameraObject.Position()),
                0.0f);
    }
    // Turning both the camera and the parent after the checks makes the second frame fail if the
    // first frame's rotation is kept.
    cameraObject.SetEulerAngles({30, -40, 0});
    enemy.Rotate({0, 45, 0});
  }
}

TEST(Billboard, KeepsItsRotationWithoutACamera) {
  kelvarra::test::TestWorld world;
  SceneObject& bar = world.Create("HealthBar");
  bar.SetEulerAngles({0, 30, 0});
  const Quat before = bar.Rotation();
  bar.Add<Billboard>();
  world.Step();
  EXPECT_EQ(bar.Rotation(), before);
}

}  // namespace
}  // namespace platform

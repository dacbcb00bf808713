/*
 * Checks the camera's conversions between pixels, rays, world points and matrices against each
 * other and against the object's axes. CameraTest holds one camera, which Place moves to a
 * position and rotation, and most tests repeat their checks over kPoses. Screen points have their
 * origin at the top left, with x and y in pixels and z as the depth along the camera's forward
 * axis. The screen size is passed with each call, so one camera serves portrait, landscape and
 * square screens.
 */
#include "platform/render/camera.h"

#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct Pose {
  Vec3 position;
  Vec3 eulerDegrees;
  Vec2 screenSize;
};

// The later poses add pitch, yaw and roll together, so a wrong order of rotations shows up. A
// pitch of 300 degrees looks upwards, the same as -60.
const Pose kPoses[] = {{{0, 0, 0}, {0, 0, 0}, {540, 960}},
                       {{1, 12, -9}, {45, 0, 0}, {540, 960}},
                       {{-3, 2, 5}, {20, 135, 10}, {1280, 720}},
                       {{4, -1, 2}, {300, 250, 0}, {100, 100}}};

// Each member's initialiser uses the one before it, so the order of declaration matters.
// GoogleTest builds a new fixture for every test, so a changed field of view doesn't reach the
// next one.
class CameraTest : public testing::Test {
 protected:
  Camera& Place(const Pose& pose) {
    object.SetPosition(pose.position);
    object.SetEulerAngles(pose.eulerDegrees);
    return camera;
  }

  kelvarra::test::TestWorld world;
  SceneObject& object = world.Create("Camera");
  Camera& camera = object.Add<Camera>();
};

TEST_F(CameraTest, RayThroughTheScreenCentreIsTheForwardAxis) {
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(testing::Message() << pose.eulerDegrees.x << "," << pose.eulerDegrees.y << ","
                                    << pose.eulerDegrees.z);
    Place(pose);
    const Ray ray = camera.ScreenPointToRay(pose.screenSize * 0.5f, pose.screenSize);
    ExpectNear(ray.direction, object.Forward(), 1e-5f);
    // Rays start on the near plane, not at the camera's position.
    ExpectNear(ray.origin, object.Position() + object.Forward() * camera.nearPlane, 1e-5f);
  }
}

TEST_F(CameraTest, WorldToScreenPointInvertsTheRayOffCentre) {
  // The same pixels are used with every screen size, so some lie outside the smaller ones. The
  // mapping has to invert there as well.
  const Vec2 pixels[] = {{100, 700}, {0, 0}, {539, 12}, {270, 959}};
  for (const Pose& pose : kPoses) {
    Place(pose);
    for (Vec2 pixel : pixels) {
      SCOPED_TRACE(testing::Message() << pose.position.x << " pixel " << pixel.x << "," << pixel.y);
      const Ray ray = camera.ScreenPointToRay(pixel, pose.screenSize);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      const Vec3 point = ray.origin + ray.direction * 7.0f;
      const Vec3 screen = camera.WorldToScreenPoint(point, pose.screenSize);
      EXPECT_NEAR(screen.x, pixel.x, 1e-2f);
      EXPECT_NEAR(screen.y, pixel.y, 1e-2f);
      // The depth is measured from the camera along its forward axis. Off centre it is not the
      // distance along the ray, and ScreenToWorldPoint needs this same value to get back to the
      // point.
      EXPECT_NEAR(screen.z, glm::dot(point - object.Position(), object.Forward()), 1e-4f);
      ExpectNear(camera.ScreenToWorldPoint(screen, pose.screenSize), point, 1e-4f);
    }
  }
}

TEST_F(CameraTest, ScreenAxesFollowTheCamerasRightAndUp) {
  // This pose is rolled by 10 degrees, so the world's axes would give the wrong screen directions.
  const Pose pose = kPoses[2];
  Place(pose);
  const Vec3 ahead = object.Position() + object.Forward() * 10.0f;
  const Vec2 centre = pose.screenSize * 0.5f;
  const Vec3 right = camera.WorldToScreenPoint(ahead + object.Right(), pose.screenSize);
  const Vec3 up = camera.WorldToScreenPoint(ahead + object.Up(), pose.screenSize);
  EXPECT_GT(right.x, centre.x + 1.0f);
  EXPECT_NEAR(right.y, centre.y, 1e-2f);
  // Pixel rows count down from the top.
  EXPECT_LT(up.y, centre.y - 1.0f);
  EXPECT_NEAR(up.x, centre.x, 1e-2f);
  // A point behind the camera is told apart by its negative depth.
  EXPECT_LT(camera.WorldToScreenPoint(object.Position() - object.Forward(), pose.screenSize).z,
            0.0f);
}

TEST_F(CameraTest, FieldOfViewSpansTheScreenHeight) {
  const Vec2 screen{540, 960};
  Place({{0, 0, 0}, {0, 0, 0}, screen});
  const struct { float fieldOfViewDegrees; } cases[] = {{60.0f}, {30.0f}, {90.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fieldOfViewDegrees);
    camera.fieldOfViewDegrees = c.fieldOfViewDegrees;
    // The field of view is vertical. At 90 degrees and depth 5 the half height is 5 * tan(45°) =
    // 5, and the half width on this screen is 5 * 540 / 960 = 2.8125.
    const float halfHeight = 5.0f * std::tan(glm::radians(c.fieldOfViewDegrees) * 0.5f);
    const Vec3 top = camera.WorldToScreenPoint({0, halfHeight, 5}, screen);
    EXPECT_NEAR(top.y, 0.0f, 1e-2f);
    const float halfWidth = halfHeight * screen.x / screen.y;
    const Vec3 left = camera.WorldToScreenPoint({-halfWidth, 0, 5}, screen);
    EXPECT_NEAR(left.x, 0.0f, 1e-2f);
  }
}

TEST_F(CameraTest, MatricesProjectLikeWorldToScreenPoint) {
  // Points in the camera's own space, all with a positive z and so in front of it.
  const Vec3 points[] = {{0, 0, 6}, {2, -1, 9}, {-4, 3, 20}, {1, 1, 1}};
  for (const Pose& pose : kPoses) {
    Place(pose);
    const Mat4 view = camera.ViewMatrix();
    const Mat4 viewProjection = camera.ProjectionMatrix(Camera::Aspect(pose.screenSize)) * view;
    // The camera sits at the view origin and looks down view -z.
    ExpectNear(Vec3(view * Vec4(object.Position(), 1.0f)), Vec3(0.0f), 1e-4f);
    // The w of 0 keeps the view's translation out, as this is a direction.
    ExpectNear(Vec3(view * Vec4(object.Forward(), 0.0f)), Vec3(0, 0, -1), 1e-5f);
    for (Vec3 local : points) {
      SCOPED_TRACE(testing::Message() << local.x << "," << local.y << "," << local.z);
      const Vec3 world = object.TransformPoint(local);
      const Vec4 clip = viewProjection * Vec4(world, 1.0f);
      const Vec2 ndc = Vec2(clip) / clip.w;
      const Vec3 expected = camera.WorldToScreenPoint(world, pose.screenSize);
      EXPECT_NEAR((ndc.x + 1.0f) * 0.5f * pose.screenSize.x, expected.x, 1e-2f);
      // Clip space has y up while rows count down, hence the flip: an ndc.y of 0.5 on a height of
      // 960 lands on row 0.25 * 960 = 240.
      EXPECT_NEAR((1.0f - ndc.y) * 0.5f * pose.screenSize.y, expected.y, 1e-2f);
      // The projection leaves the depth in w, which is what the division above relies on.
      EXPECT_NEAR(clip.w, expected.z, 1e-4f);
      const float ndcDepth = clip.z / clip.w;
      EXPECT_GT(ndcDepth, -1.0f);
      EXPECT_LT(ndcDepth, 1.0f);
    }
  }
}

}  // namespace
}  // namespace platform

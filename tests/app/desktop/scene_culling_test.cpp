#include "app/desktop/scene_culling.h"

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace app::desktop {
namespace {

using platform::Mat4;
using platform::MeshShape;
using platform::Vec3;

Mat4 Scaled(Vec3 scale) {
  return glm::scale(Mat4(1.0f), scale);
}

TEST(SceneCulling, ShapeSizesUnderTheirModelMatrix) {
  struct Case {
    std::string name;
    MeshShape shape;
    Vec3 scale;
    float round;
    float culling;
  };
  const Case cases[] = {
      // A barrel: 0.14 across, 0.6 long along y; round only across, held by its half length.
      {"thin cylinder", MeshShape::kCylinder, {0.14f, 0.3f, 0.14f}, 0.07f, 0.3159f},
      {"sphere stretched upwards", MeshShape::kSphere, {1.0f, 3.0f, 1.0f}, 1.5f, 1.6583f},
      {"unit box", MeshShape::kBox, Vec3(1.0f), 0.5f, 0.8660f},
      {"capsule", MeshShape::kCapsule, {0.4f, 0.5f, 0.4f}, 0.2f, 0.5745f},
      {"ground plane", MeshShape::kPlane, {8.0f, 1.0f, 7.0f}, 4.0f, 53.151f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(RoundRadius(c.shape, Scaled(c.scale)), c.round, 1e-3f);
    EXPECT_NEAR(CullingRadius(c.shape, Scaled(c.scale)), c.culling, 1e-3f);
  }
}

// A camera at the origin looking along +z: what lies beside, behind or past its far plane is
// out of view unless its sphere reaches in.
TEST(SceneCulling, SpheresOutsideTheViewAreFoundAndOnesReachingInAreNot) {
  kelvarra::test::TestWorld world;
  auto& camera = world.Create("Camera").Add<platform::Camera>();
  camera.farPlane = 100.0f;
  const auto planes = FrustumPlanes(camera.ProjectionMatrix(1.0f) * camera.ViewMatrix());
  // At depth 10 a 60° view reaches tan(30°) × 10 = 5.77 to either side.
  struct Case {
    std::string name;
    Vec3 centre;
    float radius;
    bool outside;
  };
  const Case cases[] = {
      {"ahead", {0.0f, 0.0f, 10.0f}, 0.5f, false},
      {"far to the right", {9.0f, 0.0f, 10.0f}, 0.5f, true},
      {"right, reaching in", {9.0f, 0.0f, 10.0f}, 3.0f, false},
      {"above", {0.0f, 8.0f, 10.0f}, 1.0f, true},
      {"behind", {0.0f, 0.0f, -5.0f}, 1.0f, true},
      {"past the far plane", {0.0f, 0.0f, 120.0f}, 1.0f, true},
      {"at the corner, reaching in", {6.0f, 6.0f, 10.0f}, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutsideFrustum(planes, c.centre, c.radius), c.outside);
  }
}

}  // namespace
}  // namespace app::desktop

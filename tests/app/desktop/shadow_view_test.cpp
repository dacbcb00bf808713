#include "app/desktop/shadow_map.h"

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace app::desktop {
namespace {

using platform::Vec2;
using platform::Vec3;

class ShadowViewTest : public testing::Test {
 protected:
  ShadowViewTest() {
    cameraObject.SetPosition({-0.3f, 17.0f, -11.0f});
    cameraObject.SetEulerAngles({45.0f, 0.0f, 0.0f});
    camera.main = true;
  }

  kelvarra::test::TestWorld world;
  platform::SceneObject& cameraObject = world.Create("Camera");
  platform::Camera& camera = cameraObject.Add<platform::Camera>();
  const Vec3 light = glm::normalize(Vec3(0.6f, -0.7f, 0.35f));
  static constexpr float kAspect = 540.0f / 960.0f;
};

// Every ground point the camera sees within the shadow distance, and a caster standing on it,
// land inside the map, depth included.
TEST_F(ShadowViewTest, TheMapCoversTheGroundTheCameraSees) {
  const ShadowView view = FitShadowView(camera, kAspect, light, ShadowMap::kSize);
  const Vec2 screen{540.0f, 960.0f};
  for (float x = 0.0f; x <= screen.x; x += screen.x / 4.0f) {
    for (float y = 0.0f; y <= screen.y; y += screen.y / 8.0f) {
      const platform::Ray ray = camera.ScreenPointToRay({x, y}, screen);
      if (ray.direction.y >= 0.0f) continue;
      const float along = -ray.origin.y / ray.direction.y;
      if (along > kShadowDistance * 0.95f) continue;
      const Vec3 ground = ray.origin + ray.direction * along;
      for (float height : {0.0f, kShadowCasterHeight * 0.9f}) {
        SCOPED_TRACE("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") at height " +
                     std::to_string(height));
        const platform::Vec4 mapped =
            view.shadowMatrix * platform::Vec4(ground + platform::kUp * height, 1.0f);
        for (int axis = 0; axis < 3; ++axis) {
          EXPECT_GE(mapped[axis], 0.0f) << "axis " << axis;
          EXPECT_LE(mapped[axis], 1.0f) << "axis " << axis;
        }
      }
    }
  }
  EXPECT_GT(view.texelWorldSize, 0.0f);
  EXPECT_LT(view.texelWorldSize, 0.1f) << "a 1024 map over the field";
}

// A camera shaking by a few centimetres keeps the map's texel size and moves its grid by whole
// texels at most, so every world point falls on the same spot of a texel and shadows stay still.
TEST_F(ShadowViewTest, ASmallCameraMoveKeepsTheTexelGrid) {
  const ShadowView before = FitShadowView(camera, kAspect, light, ShadowMap::kSize);
  const Vec3 moves[] = {{0.04f, -0.03f, 0.02f}, {-0.3f, 0.1f, 0.2f}, {0.0f, 0.0f, -0.45f}};
  for (const Vec3& move : moves) {
    SCOPED_TRACE("moved by (" + std::to_string(move.x) + ", " + std::to_string(move.y) + ", " +
                 std::to_string(move.z) + ")");
    cameraObject.SetPosition(Vec3(-0.3f, 17.0f, -11.0f) + move);
    const ShadowView after = FitShadowView(camera, kAspect, light, ShadowMap::kSize);
    EXPECT_FLOAT_EQ(after.texelWorldSize, before.texelWorldSize);
    for (const Vec3& point : {Vec3(0.0f), Vec3(3.0f, 1.0f, 12.0f), Vec3(-6.0f, 0.0f, 25.0f)}) {
      const Vec2 shift = Vec2(after.shadowMatrix * platform::Vec4(point, 1.0f) -
                              before.shadowMatrix * platform::Vec4(point, 1.0f)) *
                         static_cast<float>(ShadowMap::kSize);
      EXPECT_NEAR(shift.x, std::round(shift.x), 1e-2f);
      EXPECT_NEAR(shift.y, std::round(shift.y), 1e-2f);
    }
  }
}

}  // namespace
}  // namespace app::desktop

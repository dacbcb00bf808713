/*
 * Checks which camera the scene's RenderSettings picks as the main one. The first active camera
 * marked main wins; if none is marked, the first active one does, and without any the result is
 * null. Each lookup is repeated after a change, so the answer has to follow the cameras' current
 * state.
 */
#include "platform/render/render_settings.h"

#include "platform/render/camera.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class MainCameraTest : public testing::Test {
 protected:
  Camera& AddCamera(const char* name, bool main) {
    Camera& camera = world.Create(name).Add<Camera>();
    // Set after the camera was added, so the flag has to be read later than that.
    camera.main = main;
    return camera;
  }
  Camera* MainCamera() { return world.Scene().System<RenderSettings>().MainCamera(); }

  kelvarra::test::TestWorld world;
};

TEST_F(MainCameraTest, NoneWithoutCameras) {
  EXPECT_EQ(MainCamera(), nullptr);
}

TEST_F(MainCameraTest, PrefersTheFirstActiveCameraMarkedMain) {
  // Created first but not marked, so the mark has to count for more than the order.
  Camera& first = AddCamera("Overview", false);
  Camera& marked = AddCamera("Game", true);
  Camera& laterMarked = AddCamera("Cutscene", true);
  EXPECT_EQ(MainCamera(), &marked);

  marked.SetEnabled(false);
  EXPECT_EQ(MainCamera(), &laterMarked);
  laterMarked.Object().SetActive(false);
  EXPECT_EQ(MainCamera(), &first);

  laterMarked.Object().SetActive(true);
  EXPECT_EQ(MainCamera(), &laterMarked);
}

TEST_F(MainCameraTest, FallsBackToTheFirstActiveCamera) {
  Camera& hidden = AddCamera("Hidden", false);
  hidden.Object().SetActive(false);
  Camera& second = AddCamera("Second", false);
  AddCamera("Third", false);
  EXPECT_EQ(MainCamera(), &second);
}

TEST_F(MainCameraTest, ForgetsDestroyedCameras) {
  Camera& marked = AddCamera("Game", true);
  Camera& other = AddCamera("Other", false);
  world.Scene().Destroy(marked.Object());
  // Checked both before and after a step: a destroyed camera must be out of the choice at once,
  // not only from the next frame.
  EXPECT_EQ(MainCamera(), &other);
  world.Step();
  EXPECT_EQ(MainCamera(), &other);
  world.Scene().Destroy(other.Object());
  world.Step();
  EXPECT_EQ(MainCamera(), nullptr);
}

}  // namespace
}  // namespace platform

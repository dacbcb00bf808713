#include "app/desktop/procedural_pose.h"

#include "platform/anim/animator.h"
#include "platform/core/scene_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace app::desktop {
namespace {

using platform::Mat4;
using platform::Vec3;
using platform::Vec4;

Vec3 Apply(const Mat4& matrix, Vec3 point) {
  return Vec3(matrix * Vec4(point, 1.0f));
}

void ExpectNear(Vec3 actual, Vec3 expected) {
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << "axis " << axis;
}

TEST(ProceduralPose, MovesAFigureByItsState) {
  struct Case {
    std::string state;
    float seconds;
    float speed;
    Vec3 headAt;  // where the point (0, 1, 0) of the figure ends up
  };
  const float bob = kBobHeightPerSpeed;
  // 0.25 s is the top of a bob and of a hop; 0.5 s is back on the ground.
  const Case cases[] = {
      {"Idle", 0.25f, 1.0f, {0.0f, 1.0f, 0.0f}},
      {"", 0.25f, 1.0f, {0.0f, 1.0f, 0.0f}},
      {"Walking", 0.25f, 1.0f, {0.0f, 1.0f + bob, 0.0f}},
      {"WalkingBOSS", 0.25f, 2.0f, {0.0f, 1.0f + 2.0f * bob, 0.0f}},
      {"walking", 0.25f, 1.0f, {0.0f, 1.0f + bob, 0.0f}},
      {"Walking", 0.5f, 1.0f, {0.0f, 1.0f, 0.0f}},
      {"Walking", 0.25f, 0.0f, {0.0f, 1.0f, 0.0f}},
      {"Walking", 0.25f, 50.0f, {0.0f, 1.0f + kMaxBobSpeed * bob, 0.0f}},
      {"Walking", 0.25f, -3.0f, {0.0f, 1.0f, 0.0f}},
      {"EnemyVictory", 0.25f, 0.0f, {0.0f, 1.0f + kHopHeight, 0.0f}},
      {"EnemyVictory", 0.5f, 0.0f, {0.0f, 1.0f, 0.0f}},
      {"Death", 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}},
      {"Death", kFallSeconds * 0.5f, 0.0f, {0.0f, 0.70711f, 0.70711f}},
      {"Death", kFallSeconds, 0.0f, {0.0f, 0.0f, 1.0f}},
      {"Death", 10.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state + " at " + std::to_string(c.seconds) + " s, speed " +
                 std::to_string(c.speed));
    ExpectNear(Apply(ProceduralPose(c.state, c.seconds, c.speed), Vec3(0.0f, 1.0f, 0.0f)),
               c.headAt);
  }
}

class PosedLocalToWorldTest : public testing::Test {
 protected:
  PosedLocalToWorldTest() {
    figure.SetPosition({10.0f, 0.0f, 5.0f});
    figure.SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
    head.SetLocalPosition({0.0f, 2.0f, 0.0f});
  }

  kelvarra::test::TestWorld world;
  platform::SceneObject& figure = world.Create("Enemy");
  platform::SceneObject& head = world.Create("Head", &figure);
};

TEST_F(PosedLocalToWorldTest, WithoutAnAnimatorIsTheObjectsOwnMatrix) {
  EXPECT_EQ(PosedLocalToWorld(head), head.LocalToWorld());
}

TEST_F(PosedLocalToWorldTest, AnAncestorsAnimatorTipsTheWholeFigureOverInItsOwnFrame) {
  auto& animator = figure.Add<platform::Animator>();
  animator.states = {"Walking", "Death"};
  world.Step();
  animator.Play("Death");
  world.Step(60);

  // Fallen forwards: the head lies along the figure's forward axis (+x), at its height's distance.
  ExpectNear(Apply(PosedLocalToWorld(head), Vec3(0.0f)), Vec3(12.0f, 0.0f, 5.0f));
  // Only the drawn matrix moves.
  ExpectNear(head.Position(), Vec3(10.0f, 2.0f, 5.0f));
}

}  // namespace
}  // namespace app::desktop

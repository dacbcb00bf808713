#include "app/desktop/procedural_pose.h"

#include "platform/anim/animator.h"
#include "platform/anim/swing.h"
#include "platform/core/scene_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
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
      // The boss stomps slower and higher; at the top of its first step it stands upright.
      {"WalkingBOSS",
       0.5f / kBossStepsPerSecond,
       2.0f,
       {0.0f, 1.0f + 2.0f * kBossBobScale * bob, 0.0f}},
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

// The boss leans onto the foot that lands, one side and then the other.
TEST(ProceduralPose, TheBossSwaysFromSideToSideBetweenSteps) {
  const float step = 1.0f / kBossStepsPerSecond;
  const Vec3 first = Apply(ProceduralPose("WalkingBOSS", 0.0f, 2.0f), Vec3(0.0f, 1.0f, 0.0f));
  const Vec3 second = Apply(ProceduralPose("WalkingBOSS", step, 2.0f), Vec3(0.0f, 1.0f, 0.0f));
  const float lean = std::sin(glm::radians(kBossSwayDegrees));
  EXPECT_NEAR(first.x, -lean, 1e-4f);
  EXPECT_NEAR(second.x, lean, 1e-4f);
  EXPECT_NEAR(first.y, second.y, 1e-5f) << "both feet down";
}

TEST(ProceduralPose, LimbsSwingByStateStrideAndPhase) {
  platform::Swing left;
  left.degrees = 30.0f;
  platform::Swing right;
  right.degrees = 30.0f;
  right.phase = 0.5f;
  struct Case {
    std::string state;
    float seconds;
    float speed;
    float leftDegrees;
  };
  // A walker strides once a second: a quarter stride in, the left limb is fully forward.
  const Case cases[] = {
      {"Walking", 0.25f, 2.0f, 30.0f},
      {"Walking", 0.75f, 2.0f, -30.0f},
      {"Walking", 0.25f, 1.0f, 15.0f},
      {"Walking", 0.25f, 9.0f, 30.0f},
      {"Walking", 0.25f, 0.0f, 0.0f},
      {"WalkingBOSS", 0.25f / (kBossStepsPerSecond * 0.5f), 2.0f, 30.0f},
      {"EnemyVictory", 0.125f, 0.0f, 15.0f},
      {"Death", 0.25f, 2.0f, 0.0f},
      {"Idle", 0.25f, 2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state + " at " + std::to_string(c.seconds) + " s, speed " +
                 std::to_string(c.speed));
    EXPECT_NEAR(SwingDegrees(c.state, c.seconds, c.speed, left), c.leftDegrees, 1e-3f);
    EXPECT_NEAR(SwingDegrees(c.state, c.seconds, c.speed, right), -c.leftDegrees, 1e-3f)
        << "the opposite limb swings the other way";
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

// A leg's foot swings about the hip joint, and the figure's bob lifts the swung leg with it.
TEST_F(PosedLocalToWorldTest, ALimbSwingsAboutItsJointWithinTheFiguresPose) {
  auto& animator = figure.Add<platform::Animator>();
  animator.states = {"Walking"};
  animator.SetFloat("speed", 2.0f);
  platform::SceneObject& hip = world.Create("Hip", &figure);
  hip.SetLocalPosition({0.0f, 1.0f, 0.0f});
  hip.Add<platform::Swing>().degrees = 90.0f;
  platform::SceneObject& foot = world.Create("Foot", &hip);
  foot.SetLocalPosition({0.0f, -1.0f, 0.0f});
  world.Step();
  // A quarter stride into the walk: the leg points forwards along the figure's facing (+x),
  // lifted by the bob's top.
  world.Step(14);
  ASSERT_NEAR(animator.StateTime(), 0.25f, 0.01f);
  const Vec3 at = Apply(PosedLocalToWorld(foot), Vec3(0.0f));
  EXPECT_GT(at.x, 10.9f) << "swung forwards";
  EXPECT_GT(at.y, 0.9f) << "level with the hip";
  EXPECT_NEAR(at.z, 5.0f, 1e-3f);
  EXPECT_EQ(PosedLocalToWorld(figure), PosedLocalToWorld(figure)) << "deterministic";
  ExpectNear(foot.Position(), Vec3(10.0f, 0.0f, 5.0f));
}

}  // namespace
}  // namespace app::desktop

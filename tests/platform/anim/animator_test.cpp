/*
 * Checks how an animator changes state, counts the time spent in it and keeps named float
 * parameters. Before the first frame it has no state; that frame enters the first listed one
 * unless Play has already chosen another. State time adds up scaled frame time and restarts with
 * each accepted Play.
 */
#include "platform/anim/animator.h"

#include "platform/core/log.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class AnimatorTest : public testing::Test {
 protected:
  AnimatorTest() { animator.states = {"Idle", "Walk", "Victory", "Fall"}; }

  // The world must stay declared before the animator, whose initialiser creates an object in it.
  kelvarra::test::TestWorld world;
  Animator& animator = world.Create("Knight").Add<Animator>();
};

TEST_F(AnimatorTest, StartsInTheFirstState) {
  EXPECT_EQ(animator.CurrentState(), "");
  world.Step();
  EXPECT_EQ(animator.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, PlaySwitchesStateAndRestartsItsTime) {
  world.Step(30);
  EXPECT_NEAR(animator.StateTime(), 30 * kelvarra::test::TestWorld::kStep, 1e-5f);

  animator.Play("Walk");
  EXPECT_EQ(animator.CurrentState(), "Walk");
  EXPECT_EQ(animator.StateTime(), 0.0f);
  world.Step(6);
  EXPECT_NEAR(animator.StateTime(), 0.1f, 1e-5f);

  // Playing the state that is already current restarts its time too.
  animator.Play("Walk");
  EXPECT_EQ(animator.StateTime(), 0.0f);
}

TEST_F(AnimatorTest, StateTimeRunsOnScaledTime) {
  world.Step();
  animator.Play("Fall");
  world.engine.GetClock().SetTimeScale(0.5f);
  // 12 frames of 1/60 s at half speed make 0.1 s.
  world.Step(12);
  EXPECT_NEAR(animator.StateTime(), 0.1f, 1e-5f);
  world.engine.GetClock().SetTimeScale(0.0f);
  world.Step(12);
  EXPECT_NEAR(animator.StateTime(), 0.1f, 1e-5f);
}

TEST_F(AnimatorTest, AStatePlayedBeforeTheStartIsKept) {
  animator.Play("Victory");
  world.Step();
  EXPECT_EQ(animator.CurrentState(), "Victory");
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndIgnored) {
  world.Step();
  animator.Play("Walk");
  log::Capture capture;
  animator.Play("Dance");
  EXPECT_EQ(animator.CurrentState(), "Walk");
  EXPECT_TRUE(capture.Contains(
      "Knight: Animator.Play: unknown state \"Dance\"; known: Idle, Walk, Victory, Fall"));
}

TEST_F(AnimatorTest, FloatParametersDefaultToZero) {
  EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);
  animator.SetFloat("Speed", 2.5f);
  animator.SetFloat("Lean", -1.0f);
  animator.SetFloat("Speed", 3.0f);
  EXPECT_EQ(animator.GetFloat("Speed"), 3.0f);
  EXPECT_EQ(animator.GetFloat("Lean"), -1.0f);
  // Setting Speed twice overwrites one entry, so three calls leave two parameters.
  EXPECT_EQ(animator.Floats().size(), 2u);
}

}  // namespace
}  // namespace platform

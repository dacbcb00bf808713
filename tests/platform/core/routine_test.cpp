/*
 * Checks how coroutines started on a behaviour advance with the world's frames. The routines of
 * Stepper leave traces in its fields; a test starts one, runs a counted number of world steps,
 * then reads the traces or the RoutineHandle. The clock's time scale stretches WaitSeconds but not
 * NextFrame, and a routine ends by finishing, by Stop on its handle or together with its owner.
 */
#include "platform/core/routine.h"
#include "platform/core/engine.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using platform::NextFrame;
using platform::Routine;
using platform::RoutineHandle;
using platform::WaitSeconds;

class Stepper : public platform::Behaviour {
 public:
  // Leaves steps at 1 while the wait lasts and at 2 once it is over; doneFrame holds the frame in
  // which it resumed.
  Routine Seconds(float seconds) {
    ++steps;
    co_await WaitSeconds(seconds);
    ++steps;
    doneFrame = GetEngine().GetClock().FrameCount();
  }
  // Counts once before each wait and once at the end, so a full run adds frames + 1: Frames(3)
  // leaves steps at 4.
  Routine Frames(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++steps;
      co_await NextFrame();
    }
    ++steps;
  }
  Routine Child() {
    log += "child-in ";
    co_await WaitSeconds(0.1f);
    log += "child-out ";
  }
  Routine Parent() {
    log += "parent-in ";
    co_await Child();
    log += "parent-out";
  }
  int steps = 0;
  uint64_t doneFrame = 0;
  std::string log;
};

TEST(Routine, FirstStepRunsAtOnceAndSecondsWaitCountsFrames) {
  TestWorld world;
  auto& stepper = world.Create("s").Add<Stepper>();
  world.Step();  // frame 1
  stepper.StartRoutine(stepper.Seconds(0.5f));
  EXPECT_EQ(stepper.steps, 1);
  world.Step(29);
  EXPECT_EQ(stepper.steps, 1);
  world.Step();  // 30 frames of 1/60 s later
  EXPECT_EQ(stepper.steps, 2);
  // One frame ran before the start and 30 during the wait (0.5 s at 1/60 s), so the routine
  // resumes in frame 31.
  EXPECT_EQ(stepper.doneFrame, 31u);
}

// n steps of one length end a wait of n such steps, whatever the length and the time scale; a
// wait that is not a whole number of steps runs into its next step.
TEST(Routine, SecondsWaitEndsOnTheStepThatCompletesIt) {
  struct Case {
    float seconds;
    float step;
    float timeScale;
    // The step that must end the wait: seconds / (step * timeScale), rounded up. 0.51 s at 1/60 s
    // is 30.6, so 31; 20 s at 1/60 s and scale 1.5 is 800.
    int steps;
  };
  const Case cases[] = {
      {1.0f / 60.0f, 1.0f / 60.0f, 1.0f, 1},
      {1.0f / 60.0f, 1.0f / 30.0f, 1.0f, 1},
      {1.0f / 60.0f, 0.25f, 1.0f, 1},
      {0.5f, 1.0f / 60.0f, 1.0f, 30},
      {0.5f, 1.0f / 30.0f, 1.0f, 15},
      {0.5f, 0.25f, 1.0f, 2},
      {20.0f, 1.0f / 60.0f, 1.0f, 1200},
      {20.0f, 1.0f / 30.0f, 1.0f, 600},
      {20.0f, 0.25f, 1.0f, 80},
      {100.0f, 1.0f / 60.0f, 1.0f, 6000},
      {100.0f, 1.0f / 30.0f, 1.0f, 3000},
      {100.0f, 0.25f, 1.0f, 400},
      {0.51f, 1.0f / 60.0f, 1.0f, 31},
      {0.26f, 0.25f, 1.0f, 2},
      {20.0f, 1.0f / 60.0f, 1.5f, 800},
      {20.0f, 1.0f / 60.0f, 0.1f, 12000},
  };
  // The long rows matter most: rounding error grows with the number of steps added up, and over
  // 6000 or 12000 of them it could end a wait one step early or late.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.seconds << " s at steps of " << c.step << " s, scale " << c.timeScale);
    TestWorld world;
    auto& stepper = world.Create("s").Add<Stepper>();
    world.Step();
    world.engine.GetClock().SetTimeScale(c.timeScale);
    stepper.StartRoutine(stepper.Seconds(c.seconds));
    // Stops one step short, where the routine must still be waiting. For rows of one step this
    // asks for none, so the check reads the state right after the start.
    world.Step(c.steps - 1, c.step);
    EXPECT_EQ(stepper.steps, 1);
    world.Step(1, c.step);
    EXPECT_EQ(stepper.steps, 2);
  }
}

TEST(Routine, SecondsWaitCountsStepsOfChangingLength) {
  TestWorld world;
  auto& stepper = world.Create("s").Add<Stepper>();
  world.Step();
  stepper.StartRoutine(stepper.Seconds(20.0f));
  world.Step(600);  // 10 s
  // The 10 s left now pass at 0.025 s a step, which takes 400 steps. A step count fixed at the
  // start would have asked for 600 more.
  world.engine.GetClock().SetTimeScale(1.5f);
  world.Step(399);  // 9.975 s
  EXPECT_EQ(stepper.steps, 1);
  world.Step();
  EXPECT_EQ(stepper.steps, 2);
}

TEST(Routine, TimeScaleZeroFreezesSecondsButNotFrames) {
  TestWorld world;
  auto& seconds = world.Create("a").Add<Stepper>();
  auto& frames = world.Create("b").Add<Stepper>();
  world.Step();
  world.engine.GetClock().SetTimeScale(0.0f);
  RoutineHandle secondsHandle = seconds.StartRoutine(seconds.Seconds(0.1f));
  RoutineHandle framesHandle = frames.StartRoutine(frames.Frames(3));
  world.Step(100);
  EXPECT_EQ(seconds.steps, 1);
  EXPECT_TRUE(secondsHandle.Running());
  // One count at the start and three from resumed frames: NextFrame goes on while the clock is
  // frozen.
  EXPECT_EQ(frames.steps, 4);
  EXPECT_FALSE(framesHandle.Running());
  world.engine.GetClock().SetTimeScale(1.0f);
  // The frozen steps added nothing to the wait, so the full 0.1 s is still due: 6 steps of 1/60 s.
  world.Step(6);
  EXPECT_EQ(seconds.steps, 2);
  EXPECT_FALSE(secondsHandle.Running());
}

TEST(Routine, StopsByHandleAndEndsWithItsOwner) {
  TestWorld world;
  auto& a = world.Create("a").Add<Stepper>();
  auto& doomedObject = world.Create("b");
  auto& b = doomedObject.Add<Stepper>();
  RoutineHandle stopped = a.StartRoutine(a.Frames(10));
  RoutineHandle owned = b.StartRoutine(b.Frames(10));
  world.Step(2);
  stopped.Stop();
  EXPECT_FALSE(stopped.Running());
  // The reference b dangles once this takes effect, so the checks below use its handle instead.
  world.Scene().Destroy(doomedObject);
  world.Step();  // b's routine still steps this frame; it ends when b's destruction takes effect
  EXPECT_FALSE(owned.Running());
  world.Step(5);
  // One count at the start and two from the steps before Stop; the later steps add none.
  EXPECT_EQ(a.steps, 3);
  EXPECT_EQ(world.Scene().Routines().Count(), 0u);
  stopped.Stop();  // stopping an ended routine does nothing
}

TEST(Routine, AwaitingARoutineRunsItAsAStep) {
  TestWorld world;
  auto& s = world.Create("s").Add<Stepper>();
  RoutineHandle handle = s.StartRoutine(s.Parent());
  EXPECT_EQ(s.log, "parent-in child-in ");
  world.Step(6);
  // Six steps cover the child's 0.1 s, and the parent goes on in the same step in which the child
  // ends.
  EXPECT_EQ(s.log, "parent-in child-in child-out parent-out");
  EXPECT_FALSE(handle.Running());
}

TEST(Routine, StoppingAParentDestroysItsChild) {
  TestWorld world;
  auto& s = world.Create("s").Add<Stepper>();
  RoutineHandle handle = s.StartRoutine(s.Parent());
  handle.Stop();
  // Ten steps outlast the child's wait of six, so a child left running would have logged
  // "child-out".
  world.Step(10);
  EXPECT_EQ(s.log, "parent-in child-in ");
}

}  // namespace
}  // namespace kelvarra::test

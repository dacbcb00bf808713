// FixedStepLoop: real time in, steps of one length out, as many per tick as the game speed asks.

#include "platform/core/fixed_step_loop.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr float kTick = FixedStepLoop::kDefaultStepSeconds;

TEST(FixedStepLoop, StepsPerFrameFollowTheSpeedTheTimeScaleAndTheRealTime) {
  const struct {
    const char* what;
    int speed;
    float timeScale;
    std::vector<float> frames;  // real seconds of each shown frame
    std::vector<int> expected;  // steps run in each
  } cases[] = {
      {"x1 at the tick rate", 1, 1.0f, {kTick, kTick, kTick}, {1, 1, 1}},
      {"x2 at the tick rate", 2, 1.0f, {kTick, kTick}, {2, 2}},
      {"x4 at the tick rate", 4, 1.0f, {kTick, kTick}, {4, 4}},
      {"x4 paused: one step a tick", 4, 0.0f, {kTick, kTick}, {1, 1}},
      {"jitter of 3% keeps one step a frame",
       1,
       1.0f,
       {kTick * 1.03f, kTick * 0.97f, kTick * 1.02f, kTick * 0.98f},
       {1, 1, 1, 1}},
      {"a slow frame catches up whole ticks", 2, 1.0f, {kTick * 3.0f}, {6}},
      {"a fast display steps every other frame",
       1,
       1.0f,
       {kTick / 2, kTick / 2, kTick / 2, kTick / 2},
       {0, 1, 0, 1}},
      {"a stall is dropped beyond a tenth of a second", 1, 1.0f, {5.0f}, {6}},
      {"a backwards clock runs nothing", 1, 1.0f, {-1.0f, kTick}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    engine.GetClock().SetStepsPerFrame(c.speed);
    engine.GetClock().SetTimeScale(c.timeScale);
    FixedStepLoop loop(engine);
    std::vector<int> steps;
    for (float seconds : c.frames)
      steps.push_back(loop.Advance(seconds));
    EXPECT_EQ(steps, c.expected);
    const int total = std::accumulate(steps.begin(), steps.end(), 0);
    EXPECT_EQ(engine.GetClock().FrameCount(), static_cast<uint64_t>(total));
    // Every step is one tick long: faster speeds never take longer steps.
    EXPECT_NEAR(engine.GetClock().UnscaledTime(), total * static_cast<double>(kTick), 1e-6);
  }
}

TEST(FixedStepLoop, ASpeedBelowOneRunsAtRealTime) {
  Engine engine;
  engine.GetClock().SetStepsPerFrame(0);
  EXPECT_EQ(engine.GetClock().StepsPerFrame(), 1);
  FixedStepLoop loop(engine);
  EXPECT_EQ(loop.Tick(), 1);
}

TEST(FixedStepLoop, AStepHookThatSaysNoStopsTheLoopForGood) {
  Engine engine;
  engine.GetClock().SetStepsPerFrame(4);
  FixedStepLoop loop(engine);
  int allowed = 6;
  std::vector<uint64_t> seenBefore;
  loop.beforeStep = [&] {
    seenBefore.push_back(engine.GetClock().FrameCount());
    return allowed-- > 0;
  };
  EXPECT_EQ(loop.Tick(), 4);
  EXPECT_EQ(loop.Tick(), 2);
  EXPECT_TRUE(loop.Stopped());
  EXPECT_EQ(loop.Tick(), 0);
  EXPECT_EQ(loop.Advance(1.0f), 0);
  EXPECT_EQ(engine.GetClock().FrameCount(), 6u);
  // The hook runs before each step, seeing the frames already run.
  EXPECT_EQ(seenBefore, (std::vector<uint64_t>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace platform

/*
 * Checks when the governor gives up edge smoothing for speed and when it tries it again. The tests
 * feed it made-up frame times with a clock of their own, so waits of many seconds pass at once and
 * the results do not depend on the machine. Time is carried from call to call: Frames returns the
 * clock after its last frame, and the next call must go on from there or later.
 */
#include "app/desktop/quality_governor.h"

#include <gtest/gtest.h>

#include <string>

namespace app::desktop {
namespace {

constexpr double kOnTime = 1.0 / 60.0;
// 25 ms a frame, well over the 16.7 ms of a 60 Hz display.
constexpr double kLate = 1.0 / 40.0;

// Feeds `count` frames of `seconds` each from `now` on; returns the time after the last.
double Frames(QualityGovernor& governor, int count, double seconds, double now) {
  for (int i = 0; i < count; ++i) {
    // The clock moves on first, so a frame is reported at its end: one late frame fed from time t
    // is reported at t + 0.025.
    now += seconds;
    governor.Report(seconds, now);
  }
  return now;
}

TEST(QualityGovernor, FramesOnTimeKeepTheSmoothing) {
  QualityGovernor governor;
  Frames(governor, 600, kOnTime, 0.0);
  EXPECT_TRUE(governor.Smoothing());
}

TEST(QualityGovernor, OnlyARunOfLateFramesTurnsItOff) {
  QualityGovernor governor;
  double now = Frames(governor, QualityGovernor::kLateFrames - 1, kLate, 0.0);
  // One frame on time starts the count again, so the two runs of kLateFrames - 1 do not add up.
  now = Frames(governor, 1, kOnTime, now);
  now = Frames(governor, QualityGovernor::kLateFrames - 1, kLate, now);
  EXPECT_TRUE(governor.Smoothing()) << "late frames with one on time between them";
  Frames(governor, 1, kLate, now);
  EXPECT_FALSE(governor.Smoothing());
}

// Unpaced frames count their work alone, so a frame a little over a 60 Hz one is late there and
// on time where it includes the wait for the display.
TEST(QualityGovernor, TheLimitDependsOnWhetherTheDisplayPacesTheFrames) {
  struct Case {
    double limit;
    double frameSeconds;
    bool smoothing;
  };
  // 17.5 ms lies between the two limits: on time for paced frames and late for unpaced ones. The
  // other rows hold each limit from its other side.
  const Case cases[] = {{QualityGovernor::kLateFrameSeconds, 0.0175, true},
                        {QualityGovernor::kLateFrameSeconds, 0.0190, false},
                        {QualityGovernor::kLateUnpacedFrameSeconds, 0.0175, false},
                        {QualityGovernor::kLateUnpacedFrameSeconds, 0.0160, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + ", frames of " +
                 std::to_string(c.frameSeconds));
    QualityGovernor governor(c.limit);
    Frames(governor, QualityGovernor::kLateFrames, c.frameSeconds, 0.0);
    EXPECT_EQ(governor.Smoothing(), c.smoothing);
  }
}

// Off after a late run, back on after the wait; failing again doubles the wait.
TEST(QualityGovernor, RetriesLaterAndWaitsLongerAfterEachFailure) {
  QualityGovernor governor;
  double now = Frames(governor, QualityGovernor::kLateFrames, kLate, 0.0);
  ASSERT_FALSE(governor.Smoothing());
  const double firstOff = now;
  // Reported 0.075 s before the wait ends, counting the frame's own 25 ms.
  now = Frames(governor, 1, kLate, firstOff + QualityGovernor::kRetrySeconds - 0.1);
  EXPECT_FALSE(governor.Smoothing()) << "still waiting";
  // The frame that ends the wait is itself late, so the retry depends on the time passed and not
  // on how that frame did.
  now = Frames(governor, 1, kLate, firstOff + QualityGovernor::kRetrySeconds);
  ASSERT_TRUE(governor.Smoothing()) << "tried again";

  now = Frames(governor, QualityGovernor::kLateFrames, kLate, now);
  ASSERT_FALSE(governor.Smoothing());
  const double secondOff = now;
  // One and a half waits would have been enough after the first failure.
  Frames(governor, 1, kLate, secondOff + QualityGovernor::kRetrySeconds * 1.5);
  EXPECT_FALSE(governor.Smoothing()) << "the second wait is twice the first";
  Frames(governor, 1, kLate, secondOff + QualityGovernor::kRetrySeconds * 2.0 + 0.1);
  EXPECT_TRUE(governor.Smoothing());
}

TEST(QualityGovernor, AMinuteOnTimeResetsTheWait) {
  QualityGovernor governor;
  double now = 0.0;
  for (int failure = 0; failure < 3; ++failure) {
    now = Frames(governor, QualityGovernor::kLateFrames, kLate, now);
    // Jumps over the longest wait without reporting frames, so the next frame brings smoothing
    // back however often the wait has doubled.
    now += QualityGovernor::kMaxRetrySeconds;
    now = Frames(governor, 1, kOnTime, now);
    ASSERT_TRUE(governor.Smoothing());
  }
  // At 60 frames a second this lasts kSettledSeconds and one second more, which leaves room for
  // rounding in the summed times.
  now = Frames(governor, static_cast<int>(QualityGovernor::kSettledSeconds * 60.0) + 60, kOnTime,
               now);
  now = Frames(governor, QualityGovernor::kLateFrames, kLate, now);
  ASSERT_FALSE(governor.Smoothing());
  // Just past the first wait; had the three failures still counted, the doubled wait would keep
  // smoothing off here.
  Frames(governor, 1, kOnTime, now + QualityGovernor::kRetrySeconds + 0.01);
  EXPECT_TRUE(governor.Smoothing()) << "back to the first wait";
}

}  // namespace
}  // namespace app::desktop

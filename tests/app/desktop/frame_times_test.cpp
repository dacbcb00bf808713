/*
 * Checks how a run's frames sum up: each is added as its work time and its frame-to-frame
 * interval, both in seconds, and whether it was smoothed. Percentiles, shares, the mean rate and
 * the text summary are then read back from those samples. The order of adding does not matter to a
 * percentile, and a run without frames gives zeros.
 */
#include "app/desktop/frame_times.h"

#include <gtest/gtest.h>

#include <string>

namespace app::desktop {
namespace {

TEST(FrameTimes, PercentilesTakeTheNearestRank) {
  FrameTimes times;
  // Work of 1..100 ms out of order, each frame's interval 2 ms longer; every fourth smoothed.
  for (int i = 0; i < 100; ++i) {
    // 37 shares no factor with 100, so (i * 37) % 100 visits each of 0..99 once: the work runs 1,
    // 38, 75, 12 ms and so on.
    const double work = ((i * 37) % 100 + 1) * 1e-3;
    times.Add(work, work + 0.002, i % 4 == 0);
  }
  struct Case {
    double share;
    double seconds;
  };
  // Of 100 samples, share 0.5 takes the 50th smallest, 50 ms. Share 0 still takes the smallest,
  // and a share above 1 is held to the largest.
  const Case cases[] = {{0.0, 0.001}, {0.5, 0.050}, {0.99, 0.099}, {1.0, 0.100}, {2.0, 0.100}};
  for (const Case& c : cases) {
    SCOPED_TRACE("share " + std::to_string(c.share));
    EXPECT_DOUBLE_EQ(times.WorkPercentile(c.share), c.seconds);
    EXPECT_DOUBLE_EQ(times.IntervalPercentile(c.share), c.seconds + 0.002);
  }
  EXPECT_DOUBLE_EQ(times.SmoothingShare(), 0.25);
}

TEST(FrameTimes, FramesWithoutSmoothingHaveTheirOwnIntervals) {
  FrameTimes times;
  times.Add(0.020, 0.025, true);
  times.Add(0.020, 0.030, true);
  times.Add(0.010, 0.0166, false);
  times.Add(0.012, 0.0170, false);
  EXPECT_DOUBLE_EQ(times.UnsmoothedIntervalPercentile(0.5), 0.0166);
  EXPECT_DOUBLE_EQ(times.UnsmoothedIntervalPercentile(0.99), 0.0170);
  EXPECT_DOUBLE_EQ(times.IntervalPercentile(0.99), 0.030);
  // The rate is frames over total time, 4 / 0.0886 s or about 45.1 fps, not the mean of each
  // frame's own rate.
  EXPECT_DOUBLE_EQ(times.MeanRate(), 4.0 / (0.025 + 0.030 + 0.0166 + 0.0170));
}

TEST(FrameTimes, ARunWithoutFramesSumsUpToNothing) {
  const FrameTimes times;
  EXPECT_EQ(times.Count(), 0u);
  EXPECT_EQ(times.WorkPercentile(0.5), 0.0);
  EXPECT_EQ(times.IntervalPercentile(0.99), 0.0);
  EXPECT_EQ(times.UnsmoothedIntervalPercentile(0.5), 0.0);
  EXPECT_EQ(times.MeanRate(), 0.0);
  EXPECT_EQ(times.SmoothingShare(), 0.0);
  EXPECT_NE(times.Summary().find("0 frames"), std::string::npos) << times.Summary();
}

TEST(FrameTimes, TheSummaryGivesMillisecondsAndTheFrameRatesOfTheIntervals) {
  FrameTimes times;
  times.Add(0.004, 0.010, true);
  times.Add(0.008, 0.0125, true);
  times.Add(0.016, 0.020, false);
  const std::string summary = times.Summary();
  // The intervals add up to 42.5 ms, so 3 / 0.0425 gives 70.6 fps; two smoothed frames of three
  // give 67%.
  for (const char* part : {"3 frames at 70.6 fps", "work min 4.0 ms, median 8.0 ms", "max 16.0 ms",
                           "frame to frame median 12.5 ms, 99th percentile 20.0 ms",
                           "(80 fps at the median, 50 at the 99th", "smoothed in 67%",
                           "without smoothing, frame to frame median 20.0 ms, 99th percentile "
                           "20.0 ms"}) {
    EXPECT_NE(summary.find(part), std::string::npos) << part << " in " << summary;
  }
}

}  // namespace
}  // namespace app::desktop

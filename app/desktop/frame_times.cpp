/*
 * Collects the timings of drawn frames and condenses them into one line of text. Add appends to
 * lists that only grow; the figures are computed from them on request, and Summary combines these
 * for the log at the end of a run.
 */
#include "app/desktop/frame_times.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app::desktop {

namespace {

// Takes a copy because nth_element reorders it. The rank is rounded up and counts from 1: with 5
// values, share 0.5 gives ceil(2.5) = 3, so index 2; with 4 it gives index 1, the lower middle
// value. Share 0 gives rank 0, which is held at index 0.
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  const auto rank = static_cast<size_t>(
      std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(values.size())));
  const size_t index = rank == 0 ? 0 : rank - 1;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                   values.end());
  return values[index];
}

double Rate(double seconds) {
  return seconds > 0.0 ? 1.0 / seconds : 0.0;
}

}  // namespace

void FrameTimes::Add(double workSeconds, double intervalSeconds, bool smoothing) {
  work_.push_back(workSeconds);
  interval_.push_back(intervalSeconds);
  if (smoothing) {
    ++smoothed_;
  } else {
    unsmoothedInterval_.push_back(intervalSeconds);
  }
}

double FrameTimes::WorkPercentile(double share) const {
  return Percentile(work_, share);
}

double FrameTimes::IntervalPercentile(double share) const {
  return Percentile(interval_, share);
}

// Dividing by the summed time weights long frames properly: intervals of 0.01 and 0.03 s give 2 /
// 0.04 = 50, where averaging their separate rates would give about 67.
double FrameTimes::MeanRate() const {
  double total = 0.0;
  for (double seconds : interval_)
    total += seconds;
  return total > 0.0 ? static_cast<double>(interval_.size()) / total : 0.0;
}

double FrameTimes::UnsmoothedIntervalPercentile(double share) const {
  return Percentile(unsmoothedInterval_, share);
}

double FrameTimes::SmoothingShare() const {
  return work_.empty() ? 0.0 : static_cast<double>(smoothed_) / static_cast<double>(work_.size());
}

std::string FrameTimes::Summary() const {
  const double median = IntervalPercentile(0.5);
  const double slow = IntervalPercentile(0.99);
  return fmt::format(
      "{} frames at {:.1f} fps: work min {:.1f} ms, median {:.1f} ms, 99th percentile {:.1f} ms, "
      "max {:.1f} ms; frame to frame median {:.1f} ms, 99th percentile {:.1f} ms ({:.0f} fps at "
      "the median, {:.0f} at the 99th percentile); edges smoothed in {:.0f}% of them; without "
      "smoothing, "
      "frame to frame median {:.1f} ms, 99th percentile {:.1f} ms",
      Count(), MeanRate(), WorkPercentile(0.0) * 1e3, WorkPercentile(0.5) * 1e3,
      WorkPercentile(0.99) * 1e3, WorkPercentile(1.0) * 1e3, median * 1e3, slow * 1e3, Rate(median),
      Rate(slow), SmoothingShare() * 100.0, UnsmoothedIntervalPercentile(0.5) * 1e3,
      UnsmoothedIntervalPercentile(0.99) * 1e3);
}

}  // namespace app::desktop

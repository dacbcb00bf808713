#pragma once
// FrameTimes: the frames of a window run, summed up at the end as the frame rate it reached.
// Each frame has its work (events, steps, drawing, the swap) and the interval since the frame
// before it started, which adds to that one's work what the renderer still finished in the
// background and any wait for the frame cap: intervals are what the player sees, the work what
// the governor judges.

#include <cstddef>
#include <string>
#include <vector>

namespace app::desktop {

class FrameTimes {
 public:
  void Add(double workSeconds, double intervalSeconds, bool smoothing);

  size_t Count() const { return work_.size(); }
  // The work or interval at `share` (0 the shortest, 0.5 the median, 1 the longest) by the
  // nearest rank; 0 without frames.
  double WorkPercentile(double share) const;
  double IntervalPercentile(double share) const;
  // The same over the frames drawn without smoothing, the window's quality while frames run late.
  double UnsmoothedIntervalPercentile(double share) const;
  double SmoothingShare() const;
  // Frames a second over the whole run: the count over the intervals' sum; 0 without frames.
  double MeanRate() const;
  // One line: the frame count and mean rate; the work's min, median, 99th percentile and max and
  // the interval's median and 99th percentile in milliseconds, with the frame rates of those two;
  // the smoothing's share, and the interval's median and 99th percentile without it.
  std::string Summary() const;

 private:
  std::vector<double> work_;
  std::vector<double> interval_;
  std::vector<double> unsmoothedInterval_;
  size_t smoothed_ = 0;
};

}  // namespace app::desktop

#pragma once
// QualityGovernor: keeps the window at its frame rate by giving up the edge smoothing (the one
// extra that costs a software renderer as much as the rest of a busy frame) while frames run
// late. A frame is late when it takes longer than its limit; after kLateFrames late frames in a
// row the smoothing goes off. It is tried again kRetrySeconds later; each time it
// fails again the wait doubles, up to kMaxRetrySeconds, and a minute on time resets it.

namespace app::desktop {

class QualityGovernor {
 public:
  // The limit where the frame's time includes the wait for the display's refresh: a little over
  // a 60 Hz frame, so a frame that waits for it is on time.
  static constexpr double kLateFrameSeconds = 0.0185;
  // The limit where nothing paces the frames (no vsync, a software renderer offscreen): the
  // time is all work, and more than a 60 Hz frame of it is late.
  static constexpr double kLateUnpacedFrameSeconds = 1.0 / 60.0;
  static constexpr int kLateFrames = 20;
  static constexpr double kRetrySeconds = 10.0;
  static constexpr double kMaxRetrySeconds = 160.0;
  static constexpr double kSettledSeconds = 60.0;

  explicit QualityGovernor(double lateFrameSeconds = kLateFrameSeconds)
      : lateFrameSeconds_(lateFrameSeconds) {}

  // Reports a frame that took `frameSeconds` and ended at `nowSeconds` (any steady clock).
  void Report(double frameSeconds, double nowSeconds);
  // Whether the next frame smooths its edges.
  bool Smoothing() const { return smoothing_; }

 private:
  double lateFrameSeconds_;
  bool smoothing_ = true;
  int lateInRow_ = 0;
  double retryAt_ = 0.0;  // while off: when to try again
  double retryWait_ = kRetrySeconds;
  double onSince_ = 0.0;  // while on: since when
};

}  // namespace app::desktop

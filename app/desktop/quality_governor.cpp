/*
 * Switches smoothing off after a run of late frames and on again after a wait that grows with
 * repeated failure.
 */
#include "app/desktop/quality_governor.h"

#include <algorithm>

namespace app::desktop {

void QualityGovernor::Report(double frameSeconds, double nowSeconds) {
  if (!smoothing_) {
    if (nowSeconds < retryAt_) return;
    smoothing_ = true;
    lateInRow_ = 0;
    onSince_ = nowSeconds;
    return;
  }
  // Comes before the doubling below, so a settled spell restarts the waits at 10, 20, 40.
  if (nowSeconds - onSince_ >= kSettledSeconds) retryWait_ = kRetrySeconds;
  lateInRow_ = frameSeconds > lateFrameSeconds_ ? lateInRow_ + 1 : 0;
  if (lateInRow_ < kLateFrames) return;
  smoothing_ = false;
  retryAt_ = nowSeconds + retryWait_;
  retryWait_ = std::min(retryWait_ * 2.0, kMaxRetrySeconds);
}

}  // namespace app::desktop

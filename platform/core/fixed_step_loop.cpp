/*
 * Turns uneven real time into equal engine steps, carrying the remainder between calls.
 */
#include "platform/core/fixed_step_loop.h"

#include <algorithm>

namespace platform {

int FixedStepLoop::Advance(float elapsedSeconds) {
  const float tolerance = stepSeconds_ / 20.0f;
  carrySeconds_ = std::min(carrySeconds_ + std::clamp(elapsedSeconds, 0.0f, kMaxElapsedSeconds),
                           kMaxElapsedSeconds);
  int steps = 0;
  while (carrySeconds_ >= stepSeconds_ - tolerance && !stopped_) {
    // The carry may go slightly negative: at 1/60 s, a 0.016 s frame runs one tick and owes about
    // 0.0007 s, which later frames repay.
    carrySeconds_ -= stepSeconds_;
    steps += Tick();
  }
  return steps;
}

int FixedStepLoop::Tick() {
  const Clock& clock = engine_.GetClock();
  return Step(clock.TimeScale() == 0.0f ? 1 : clock.StepsPerFrame());
}

int FixedStepLoop::Step(int steps) {
  int run = 0;
  for (; run < steps && !stopped_; ++run) {
    // A refused step is not counted.
    if (beforeStep && !beforeStep()) {
      stopped_ = true;
      break;
    }
    engine_.Step(stepSeconds_);
  }
  return run;
}

}  // namespace platform

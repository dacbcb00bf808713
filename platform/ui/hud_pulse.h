#pragma once
// HudPulse: a short swell of a HUD element, to show that something arrived (coins on a wallet).
// Trigger makes the element and everything under it draw `scale` times larger about its centre,
// settling back to its size over `seconds` of real time, so it pulses while the game is paused
// too. A new Trigger restarts it.

#include "platform/core/behaviour.h"

#include <limits>

namespace platform {

class HudPulse : public Behaviour {
 public:
  // Typically 1.1..1.3.
  float scale = 1.2f;
  float seconds = 0.3f;

  void Trigger();
  // The drawing scale at `time`, the clock's unscaled seconds: `scale` at the trigger, 1 after
  // `seconds` and before any trigger.
  float ScaleAt(double time) const;

 private:
  double triggeredAt_ = -std::numeric_limits<double>::infinity();
};

}  // namespace platform

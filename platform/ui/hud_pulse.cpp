/*
 * Computes an element's swell on demand from one stored trigger time, so no per-frame update is
 * needed.
 */
#include "platform/ui/hud_pulse.h"

#include "platform/content/type_registrar.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"

namespace platform {

void HudPulse::Trigger() {
  triggeredAt_ = GetEngine().GetClock().UnscaledTime();
}

float HudPulse::ScaleAt(double time) const {
  // Out quickly, back smoothly.
  const float rest = ShareLeft(triggeredAt_, time, seconds);
  // With `scale` 1.2 and rest at 0.5 this gives 1 + 0.2 × 0.25 = 1.05.
  return 1.0f + (scale - 1.0f) * rest * rest;
}

KELVARRA_REGISTER_TYPE(HudPulse) {
  t.Field("scale", &HudPulse::scale);
  t.Field("seconds", &HudPulse::seconds);
  t.Operation("Trigger", &HudPulse::Trigger);
}

}  // namespace platform

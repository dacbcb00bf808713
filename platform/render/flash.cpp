/*
 * Records the clock's time at each trigger and turns the time passed since into a share. The
 * lookup climbs from an object to its parents, so a flash also covers what hangs below its object.
 */
#include "platform/render/flash.h"

#include "platform/content/type_registrar.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {

void Flash::Trigger() {
  triggeredAt_ = GetEngine().GetClock().Time();
}

float Flash::Amount(double time) const {
  return ShareLeft(triggeredAt_, time, seconds);
}

const Flash* Flash::Over(const SceneObject& object) {
  for (const SceneObject* at = &object; at; at = at->Parent()) {
    // A disabled flash does not end the climb; an enabled one further up still applies.
    if (const Flash* flash = at->Get<Flash>(); flash && flash->Enabled()) return flash;
  }
  return nullptr;
}

KELVARRA_REGISTER_TYPE(Flash) {
  t.Field("color", &Flash::color);
  t.Field("seconds", &Flash::seconds);
  t.Field("onlyWhileLit", &Flash::onlyWhileLit);
  t.Operation("Trigger", &Flash::Trigger);
}

}  // namespace platform

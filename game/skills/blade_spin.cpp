/*
 * Turns the object each frame by axis times speed times frame time, so a longer axis also turns it
 * faster.
 */
#include "game/skills/blade_spin.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"

namespace game {

void BladeSpin::OnFrame() {
  Object().Rotate(axis * (degreesPerSecond * DeltaTime()), platform::Space::kSelf);
}

KELVARRA_REGISTER_TYPE(BladeSpin) {
  t.Field("axis", &BladeSpin::axis);
  t.Field("degreesPerSecond", &BladeSpin::degreesPerSecond);
}

}  // namespace game

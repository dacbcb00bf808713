/*
 * Adds each root to its scene's HudSystem on creation and works out its pixel mapping afresh on
 * every call, storing none.
 */
#include "platform/ui/hud_root.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/ui/hud_system.h"

namespace platform {

HudScreen HudRoot::Screen() const {
  return CurrentHudScreen(GetEngine());
}

void HudRoot::OnCreate() {
  GetScene().System<HudSystem>().Add(*this);
}

KELVARRA_REGISTER_TYPE(HudRoot) {
  t.Field("sortOrder", &HudRoot::sortOrder);
}

}  // namespace platform

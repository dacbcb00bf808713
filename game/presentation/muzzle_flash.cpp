/*
 * Subscribes to the tower's Fire signal at start and triggers the flash from it; without a tower
 * nothing is subscribed.
 */
#include "game/presentation/muzzle_flash.h"

#include "game/board/tower.h"
#include "platform/content/type_registrar.h"

namespace game {

void MuzzleFlash::OnStart() {
  if (!tower) return;
  Listen(tower->Fire, [this] {
    if (flash) flash->Trigger();
  });
}

KELVARRA_REGISTER_TYPE(MuzzleFlash) {
  t.Field("tower", &MuzzleFlash::tower);
  t.Field("flash", &MuzzleFlash::flash);
}

}  // namespace game

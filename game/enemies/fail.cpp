/*
 * Reports the loss to the UI when the entering collider's object carries an Enemy; anything else
 * that enters is ignored.
 */
#include "game/enemies/fail.h"

#include "game/enemies/enemy.h"
#include "game/flow/ui.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void Fail::OnTriggerEnter(platform::Collider& other) {
  if (!other.Object().Get<Enemy>()) return;
  if (UI* ui = UI::instance.Get()) ui->Fail();
}

KELVARRA_REGISTER_TYPE(Fail) {}

}  // namespace game

/*
 * Requests the level's failure when a collider whose object carries an Enemy enters the trigger,
 * and ignores every other collider.
 */
#include "game/enemies/fail.h"

#include "game/common/level_events.h"
#include "game/enemies/enemy.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void Fail::OnTriggerEnter(platform::Collider& other) {
  if (!other.Object().Get<Enemy>()) return;
  LevelEvents::Of(*this).RequestFail();
}

KELVARRA_REGISTER_TYPE(Fail) {}

}  // namespace game

#include "game/enemies/wall.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"

namespace game {

IDamageable* DamageableOn(const platform::SceneObject& object) {
  return object.Get<IDamageable>();
}

KELVARRA_REGISTER_TYPE(Wall) {}

}  // namespace game

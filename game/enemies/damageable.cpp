#include "game/enemies/damageable.h"

#include "platform/core/scene_object.h"

namespace game {

IDamageable* DamageableOn(const platform::SceneObject& object) {
  return object.Get<IDamageable>();
}

}  // namespace game

/*
 * Splits an explosion into damage and ending, so that a caller can act between the two, as the
 * mine does with its sound.
 */
#include "game/skills/blast.h"

#include "game/enemies/damageable.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace game {

void BlastDamage(const platform::Behaviour& hazard, float radius, int damage) {
  DamageInSphere(hazard.GetScene(), hazard.Object().Position(), radius, damage);
}

void BlastEnd(const platform::Behaviour& hazard, const platform::ObjectTemplate* effect) {
  platform::Scene& scene = hazard.GetScene();
  platform::SceneObject& object = hazard.Object();
  if (effect) {
    // Takes the hazard's position and rotation, so it comes before the hazard is destroyed.
    scene.Destroy(scene.Instantiate(*effect, object.Position(), object.Rotation()), 1.0f);
  }
  scene.Destroy(object);
}

}  // namespace game

#include "game/skills/blast.h"

#include "game/enemies/damageable.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

#include <vector>

namespace game {

void BlastDamage(const platform::Behaviour& hazard, float radius, int damage) {
  // Each hazard goes off once, so the list is its own rather than kept for its capacity.
  std::vector<platform::Collider*> inRange;
  hazard.GetScene().System<platform::PhysicsWorld>().OverlapSphere(hazard.Object().Position(),
                                                                   radius, inRange);
  for (platform::Collider* collider : inRange) {
    if (IDamageable* target = DamageableOn(collider->Object())) target->TakeDamage(damage);
  }
}

void BlastEnd(const platform::Behaviour& hazard, const platform::ObjectTemplate* effect) {
  platform::Scene& scene = hazard.GetScene();
  platform::SceneObject& object = hazard.Object();
  if (effect) {
    scene.Destroy(scene.Instantiate(*effect, object.Position(), object.Rotation()), 1.0f);
  }
  scene.Destroy(object);
}

}  // namespace game

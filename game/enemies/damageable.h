#pragma once
// IDamageable: everything that can be hurt in a level. Callers look for it on the very object
// whose collider was touched or found, never on its parents or children.

#include "platform/core/math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace game {

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  // A damage of 0 is a valid call.
  virtual void TakeDamage(int Damage) = 0;
};

// The damageable on exactly this object, or nullptr.
IDamageable* DamageableOn(const platform::SceneObject& object);

// Hurts the damageable of every collider that touches the sphere, once per collider, in the
// colliders' creation order: an object with two colliders in range is hurt twice. Projectiles are
// left out of the query, none being damageable.
void DamageInSphere(platform::Scene& scene, platform::Vec3 centre, float radius, int damage);

}  // namespace game

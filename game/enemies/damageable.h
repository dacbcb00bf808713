#pragma once
// IDamageable: everything that can be hurt in a level. Callers look for it on the very object
// whose collider was touched or found, never on its parents or children.

namespace platform {
class SceneObject;
}

namespace game {

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  // A damage of 0 is a valid call.
  virtual void TakeDamage(int Damage) = 0;
};

// The damageable on exactly this object, or nullptr.
IDamageable* DamageableOn(const platform::SceneObject& object);

}  // namespace game

#include "game/enemies/damageable.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

#include <vector>

namespace game {

IDamageable* DamageableOn(const platform::SceneObject& object) {
  // Asked for by every shot's hit and for every collider in a blast: remembered on the object.
  return object.GetCached<IDamageable>();
}

namespace {

// The scene's lists of colliders in range, kept for their capacity, so that a blast allocates
// nothing once the largest blast so far has been met, whichever shot or hazard sets it off. One
// list per nested call: a damage handler may set off another blast.
class InRangeLists : public platform::SceneSystem {
 public:
  explicit InRangeLists(platform::Scene&) {}
  std::vector<std::vector<platform::Collider*>> lists;
  size_t inUse = 0;
};

}  // namespace

void DamageInSphere(platform::Scene& scene, platform::Vec3 centre, float radius, int damage) {
  InRangeLists& scratch = scene.System<InRangeLists>();
  if (scratch.inUse == scratch.lists.size()) scratch.lists.emplace_back();
  // Moved out while in use, so that a nested call's new list cannot move it.
  std::vector<platform::Collider*> inRange = std::move(scratch.lists[scratch.inUse++]);
  scene.System<platform::PhysicsWorld>().OverlapSphere(
      centre, radius, inRange, platform::LayerBit(platform::kProjectileLayer));
  for (platform::Collider* collider : inRange) {
    if (IDamageable* target = DamageableOn(collider->Object())) target->TakeDamage(damage);
  }
  scratch.lists[--scratch.inUse] = std::move(inRange);
}

}  // namespace game

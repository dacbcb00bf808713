/*
 * Moves its object towards a drawn point each frame, draws another on arrival, and separately
 * damages what enters its trigger.
 */
#include "game/skills/saw.h"

#include "game/enemies/damageable.h"
#include "game/skills/hazard_damage.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void Saw::OnCreate() {
  tr = &Object();
  PositionToMove = tr->Position();
  Damage = HazardDamage(*this, 0.04f);
}

void Saw::OnFrame() {
  if (!tr) return;
  // Being within 0.1 counts as arrival, and the distance includes height.
  if (platform::Distance(PositionToMove, tr->Position()) < 0.1f) {
    platform::Random& random = GetEngine().GetRandom();
    const float x = random.Range(minPos.x, maxPos.x);
    const float z = random.Range(minPos.z, maxPos.z);
    PositionToMove = {x, 0.0f, z};
  }
  // A target drawn above is already used in this frame's step; at 10 units per second, 0.02 s
  // allows 0.2 units.
  tr->MoveTowards(PositionToMove, MoveSpeed * DeltaTime());
}

void Saw::OnTriggerEnter(platform::Collider& other) {
  if (IDamageable* target = DamageableOn(other.Object())) target->TakeDamage(Damage);
}

KELVARRA_REGISTER_TYPE(Saw) {
  t.Field("Damage", &Saw::Damage);
  t.Field("MoveSpeed", &Saw::MoveSpeed);
  t.Field("PositionToMove", &Saw::PositionToMove);
  t.Field("minPos", &Saw::minPos);
  t.Field("maxPos", &Saw::maxPos);
}

}  // namespace game

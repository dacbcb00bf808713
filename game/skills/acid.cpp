#include "game/skills/acid.h"

#include "game/enemies/damageable.h"
#include "game/skills/hazard_damage.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace game {

void Acid::OnCreate() {
  Damage = HazardDamage(*this, 0.03f);
}

void Acid::OnFrame() {
  Timer += DeltaTime();
  if (Timer < DamageTimer) return;
  ApplyDamage();
  Timer = 0.0f;
}

void Acid::ApplyDamage() {
  // Once per collider: an object with two colliders in the pool is hit twice.
  DamageInSphere(GetScene(), Object().Position(), Radius, Damage);
}

KELVARRA_REGISTER_TYPE(Acid) {
  t.Field("Damage", &Acid::Damage);
  t.Field("DamageTimer", &Acid::DamageTimer);
  t.Field("Timer", &Acid::Timer);
  t.Field("Radius", &Acid::Radius);
}

}  // namespace game

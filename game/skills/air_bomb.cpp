#include "game/skills/air_bomb.h"

#include "game/skills/blast.h"
#include "game/skills/hazard_damage.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void AirBomb::OnCreate() {
  Damage = HazardDamage(*this, 0.1f);
}

void AirBomb::OnCollision(platform::Collider& other) {
  AirBomb* otherBomb = other.Object().Get<AirBomb>();
  Explode();
  // Two bombs that meet both have their first collision; once this one is gone the contact is
  // no longer delivered to the other, so it goes off here with it.
  if (otherBomb) otherBomb->Explode();
}

void AirBomb::Explode() {
  if (exploded_) return;
  exploded_ = true;
  BlastDamage(*this, Radius, Damage);
  BlastEnd(*this, ExplosionEffect);
}

KELVARRA_REGISTER_TYPE(AirBomb) {
  t.Field("Damage", &AirBomb::Damage);
  t.Field("Radius", &AirBomb::Radius);
  t.Field("ExplosionEffect", &AirBomb::ExplosionEffect);
}

}  // namespace game

/*
 * Turns the first damageable to enter the trigger into one blast, one announcement and one end
 * effect, with the damage worked out at creation.
 */
#include "game/skills/mine.h"

#include "game/common/level_events.h"
#include "game/enemies/damageable.h"
#include "game/skills/blast.h"
#include "game/skills/hazard_damage.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void Mine::OnCreate() {
  Damage = HazardDamage(*this, 0.1f);
}

void Mine::OnTriggerEnter(platform::Collider& other) {
  // Projectiles, towers and scenery pass over it; the mine stays armed.
  if (exploded_ || !DamageableOn(other.Object())) return;
  // Set before the blast, so an enter event raised while damage is being dealt stops at the guard
  // above.
  exploded_ = true;
  BlastDamage(*this, Radius, Damage);
  LevelEvents::Of(*this).AnnounceExplosion();
  BlastEnd(*this, ExplosionEffect);
}

KELVARRA_REGISTER_TYPE(Mine) {
  t.Field("Damage", &Mine::Damage);
  t.Field("Radius", &Mine::Radius);
  t.Field("ExplosionEffect", &Mine::ExplosionEffect);
}

}  // namespace game

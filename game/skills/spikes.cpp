#include "game/skills/spikes.h"

#include "game/enemies/damageable.h"
#include "game/skills/hazard_damage.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

#include <algorithm>

namespace game {

void Spikes::OnCreate() {
  Damage = HazardDamage(*this, 0.1f);
}

void Spikes::OnFrame() {
  Timer += DeltaTime();
  if (Timer < DamageTimer) return;
  PeriodicDamage();
  Timer = 0.0f;  // the excess is dropped: a period ends on a frame and is never shorter
}

void Spikes::PeriodicDamage() {
  // Entries whose object is gone can never be hit or leave again.
  std::erase_if(enemies, [](const platform::Ref<platform::SceneObject>& entry) { return !entry; });
  // A hit may kill, and a death leaves the trigger at once, editing the list.
  hitting_.assign(enemies.begin(), enemies.end());
  for (const auto& entry : hitting_) {
    if (!entry) continue;
    if (IDamageable* target = DamageableOn(*entry)) target->TakeDamage(Damage);
  }
}

void Spikes::OnTriggerEnter(platform::Collider& other) {
  IDamageable* target = DamageableOn(other.Object());
  if (!target) return;
  // Listed before the hit, so that a death it causes (which leaves the trigger at once) takes
  // its entry out again.
  enemies.emplace_back(&other.Object());
  target->TakeDamage(Damage);
}

void Spikes::OnTriggerLeave(platform::Collider& other) {
  if (!DamageableOn(other.Object())) return;
  const auto first = std::find(enemies.begin(), enemies.end(), &other.Object());
  if (first != enemies.end()) enemies.erase(first);
}

KELVARRA_REGISTER_TYPE(Spikes) {
  t.Field("Damage", &Spikes::Damage);
  t.Field("DamageTimer", &Spikes::DamageTimer);
  t.Field("Timer", &Spikes::Timer);
}

}  // namespace game

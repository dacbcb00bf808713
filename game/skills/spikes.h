#pragma once
// Spikes: a row across the lane. Whatever damageable enters is hit at once, and everything
// inside is hit again at the end of every period of the spikes' own timer.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <vector>

namespace game {

class Spikes : public platform::Behaviour {
 public:
  // Per hit; set at creation from the wave's health.
  int Damage = 0;
  // Seconds between two periodic hits.
  float DamageTimer = 1.0f;
  // Seconds since the last period ended.
  float Timer = 0.0f;

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerLeave(platform::Collider& other) override;

  // The objects of the damageables inside, in order of entry, one entry per enter.
  const std::vector<platform::Ref<platform::SceneObject>>& Inside() const { return enemies; }

 private:
  void PeriodicDamage();

  std::vector<platform::Ref<platform::SceneObject>> enemies;
  std::vector<platform::Ref<platform::SceneObject>> hitting_;  // the period's snapshot
};

}  // namespace game

#pragma once
// Acid: a pool that hurts every damageable collider within its radius at the end of every
// period of its timer, whatever was there before the pool was placed.

#include "platform/core/behaviour.h"

namespace game {

class Acid : public platform::Behaviour {
 public:
  // Per hit; set at creation from the wave's health.
  int Damage = 0;
  // Seconds between two hits.
  float DamageTimer = 0.2f;
  // Seconds since the last period ended.
  float Timer = 0.0f;
  // Of the damage sphere around the pool's position.
  float Radius = 1.0f;

  void OnCreate() override;
  void OnFrame() override;

 private:
  void ApplyDamage();
};

}  // namespace game

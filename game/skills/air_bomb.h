#pragma once
// AirBomb: dropped from above, it falls as a rigid body and explodes at its first physical
// collision (the ground, an enemy, another bomb), damaging every damageable collider within its
// radius. It makes no sound.

#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"

namespace game {

class AirBomb : public platform::Behaviour {
 public:
  // Dealt to each damageable collider in the blast; set at creation from the wave's health.
  int Damage = 0;
  float Radius = 2.0f;
  // Shown where the bomb went off; removed after 1 s.
  const platform::ObjectTemplate* ExplosionEffect = nullptr;

  void OnCreate() override;
  void OnCollision(platform::Collider& other) override;

 private:
  void Explode();

  bool exploded_ = false;  // a second contact in the same physics step finds it spent
};

}  // namespace game

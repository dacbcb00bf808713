#pragma once
// Mine: lies armed on the ground until something damageable enters its trigger, then blasts
// every damageable collider within its radius, plays the explosion sound and is gone.

#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"

namespace game {

class Mine : public platform::Behaviour {
 public:
  // Dealt to each damageable collider in the blast; set at creation from the wave's health.
  int Damage = 0;
  float Radius = 2.0f;
  // Shown where the mine went off; removed after 1 s.
  const platform::ObjectTemplate* ExplosionEffect = nullptr;

  void OnCreate() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  bool exploded_ = false;  // a second enter in the same physics step finds it spent
};

}  // namespace game

#pragma once
// Frame: a flame thrower that turns steadily about an axis and burns whatever damageable its
// flame sweeps into, once per entry.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace game {

class Frame : public platform::Behaviour {
 public:
  // Per contact; set at creation from the wave's health.
  int Damage = 0;
  // Degrees per second.
  float RotationSpeed = 1.0f;
  // Turns about the world's axes when true, about the object's own when false.
  bool SpaceWorld = true;
  // The axis of rotation; only its direction counts, and zero never turns.
  platform::Vec3 eulersDirection{0.0f};

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Ref<platform::SceneObject> tr;
};

}  // namespace game

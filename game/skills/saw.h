#pragma once
// Saw: a blade that wanders between random points of its own area for as long as it exists and
// cuts whatever damageable it runs into, once per entry.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace game {

class Saw : public platform::Behaviour {
 public:
  // Per contact; set at creation from the wave's health.
  int Damage = 0;
  // Units per second.
  float MoveSpeed = 10.0f;
  // The point the saw is heading for; its own position at creation, so it picks a first target
  // in its first frame.
  platform::Vec3 PositionToMove{0.0f};
  // The corners of the area its targets are drawn from (x and z).
  platform::Vec3 minPos{0.0f};
  platform::Vec3 maxPos{0.0f};

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Ref<platform::SceneObject> tr;
};

}  // namespace game

#pragma once
// Moves its object by a fixed velocity every frame, as game code moves a projectile.

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

namespace kelvarra::test {

class Mover : public platform::Behaviour {
 public:
  explicit Mover(platform::Vec3 velocity) : velocity_(velocity) {}
  void OnFrame() override { Object().Translate(velocity_ * DeltaTime(), platform::Space::kWorld); }

 private:
  platform::Vec3 velocity_;
};

}  // namespace kelvarra::test

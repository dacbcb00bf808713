#pragma once
// RotateObject: spins its object at a constant rate about a fixed axis (windmill sails and other
// turning decorations). Stops while the time scale is 0.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace game {

class RotateObject : public platform::Behaviour {
 public:
  // Degrees per second of scaled time.
  float speed = 0.0f;
  // About the world's axes when true, the object's own otherwise.
  bool SpaceWorld = true;
  // The axis as a direction; its length does not count, and a zero vector turns nothing.
  platform::Vec3 eulersDirection{0.0f};

  void OnStart() override;
  void OnFrame() override;

 private:
  platform::Ref<platform::SceneObject> tr;
};

}  // namespace game

#pragma once
// BladeSpin: turns its object steadily about one of its own axes; the saw's blade spins with it.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace game {

class BladeSpin : public platform::Behaviour {
 public:
  // The object's own axis to turn about.
  platform::Vec3 axis{1.0f, 0.0f, 0.0f};
  float degreesPerSecond = 720.0f;

  void OnFrame() override;
};

}  // namespace game

#pragma once
// Flash: a brief light-up of the meshes on its object and below it. Trigger starts it; for
// `seconds` of scaled time the renderer mixes their lit colours towards `color`, by a share that
// falls from the colour's alpha to 0. With onlyWhileLit the meshes show only while it runs, fading
// out with it, as a muzzle flash does. A new Trigger restarts it.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

#include <limits>

namespace platform {

class SceneObject;

class Flash : public Behaviour {
 public:
  ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
  // Typically 0.05 (a muzzle) .. 0.2 (a hit).
  float seconds = 0.12f;
  bool onlyWhileLit = false;

  void Trigger();
  // The share of `color` at `time`, the clock's scaled seconds: 1 at the trigger, down to 0 after
  // `seconds`; 0 before the first trigger.
  float Amount(double time) const;

  // The nearest enabled Flash on `object` or its ancestors, or nullptr.
  static const Flash* Over(const SceneObject& object);

 private:
  double triggeredAt_ = -std::numeric_limits<double>::infinity();
};

}  // namespace platform

#pragma once
// DragHint: the pointing hand of the merge lesson. Put on a tower, it shows the drag again and
// again: its Hand rests over the tower, glides over to the nearest other tower of the same level
// and rests there, then starts over. Without such a tower the hand stays over its own.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace game {

class Tower;

class DragHint : public platform::Behaviour {
 public:
  // The part that moves; its place relative to this object at the start is its resting place.
  platform::Ref<platform::SceneObject> Hand;
  // Seconds of one glide from tower to tower.
  float StrokeSeconds = 1.2f;
  // Seconds of rest at each end.
  float RestSeconds = 0.5f;

  void OnStart() override;

 private:
  platform::Routine ShowDrag();
  // The tower the hand glides to: the nearest other one of its own tower's level.
  const Tower* Partner() const;
  // Puts the hand the share `t` (0..1, eased) of the way to the partner; false without one.
  bool GlideTo(float t);

  platform::Vec3 restLocal_{0.0f};
};

}  // namespace game

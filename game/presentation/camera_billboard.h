#pragma once
// CameraBillboard: keeps its object turned the way the main camera looks (health bars and other
// camera-facing parts), with the Euler angles whose flag is off held at 0, and shifted along its
// own facing direction by OffsetToCamera from its resting place. Runs in the late step, after
// everything has moved.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace game {

class CameraBillboard : public platform::Behaviour {
 public:
  // Which Euler angles of the camera-facing rotation the object takes; the others stay 0.
  bool BillboardX = true;
  bool BillboardY = true;
  bool BillboardZ = true;
  // Distance along the object's forward, i.e. away from the camera when all flags are on.
  float OffsetToCamera = 0.0f;

  void OnStart() override;
  void OnLateFrame() override;

 protected:
  // The resting place relative to the parent, taken before the first frame.
  platform::Vec3 localStartPosition{0.0f};
};

}  // namespace game

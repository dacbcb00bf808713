#pragma once
// Billboard: keeps its object square to the main camera (health bars): in the late step it takes
// the camera's rotation, so its right and up are the screen's and its -z face is the one seen.

#include "platform/core/behaviour.h"

namespace platform {

class Billboard : public Behaviour {
 public:
  void OnLateFrame() override;
};

}  // namespace platform

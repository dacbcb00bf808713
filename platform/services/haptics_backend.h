#pragma once
// HapticsBackend: what actually plays a haptic (a gamepad rumble, a recorder for tests).

namespace platform {

enum class HapticKind { LightImpact, Success };

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  // Called on the frame thread for each haptic the player should feel.
  virtual void Play(HapticKind kind) = 0;
};

}  // namespace platform

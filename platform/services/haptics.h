#pragma once
// Haptics: the game's light impact and success feedback behind a global switch. What plays them
// is a backend: a recorder by default, a gamepad rumble on desktop.

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/services/haptics_backend.h"
#include "platform/services/haptics_recorder.h"

#include <memory>

namespace platform {

class Haptics : public EngineService {
 public:
  // Plays into a HapticsRecorder stamping frames from `clock`, if given.
  explicit Haptics(const Clock* clock = nullptr);
  explicit Haptics(std::unique_ptr<HapticsBackend> backend);

  void LightImpact() { Play(HapticKind::LightImpact); }
  void Success() { Play(HapticKind::Success); }

  // The global switch; while off, nothing reaches the backend. On by default.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

  void SetBackend(std::unique_ptr<HapticsBackend> backend);
  HapticsBackend& Backend() { return *backend_; }
  // The backend when it is a recorder, else nullptr.
  HapticsRecorder* Recorder();

 private:
  void Play(HapticKind kind);

  std::unique_ptr<HapticsBackend> backend_;
  bool enabled_ = true;
};

}  // namespace platform

/*
 * Passes haptics to one owned, replaceable backend and drops them while the switch is off.
 */
#include "platform/services/haptics.h"

#include <cassert>

namespace platform {

Haptics::Haptics(const Clock* clock) : backend_(std::make_unique<HapticsRecorder>(clock)) {}

Haptics::Haptics(std::unique_ptr<HapticsBackend> backend) {
  SetBackend(std::move(backend));
}

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
  assert(backend && "Haptics::SetBackend: a backend is required");
  // Destroys the former backend, so pointers from Recorder and references from Backend must not be
  // kept across this call.
  backend_ = std::move(backend);
}

HapticsRecorder* Haptics::Recorder() {
  return dynamic_cast<HapticsRecorder*>(backend_.get());
}

void Haptics::Play(HapticKind kind) {
  if (enabled_) backend_->Play(kind);
}

}  // namespace platform

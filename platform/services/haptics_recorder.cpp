/*
 * Appends each haptic to a list, with the frame left empty without a clock.
 */
#include "platform/services/haptics_recorder.h"

namespace platform {

void HapticsRecorder::Play(HapticKind kind) {
  std::optional<uint64_t> frame;
  if (clock_) frame = clock_->FrameCount();
  played_.push_back({kind, frame});
}

}  // namespace platform

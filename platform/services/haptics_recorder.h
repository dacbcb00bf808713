#pragma once
// HapticsRecorder: the headless and test backend; keeps the haptics played, in order.

#include "platform/core/clock.h"
#include "platform/services/haptics_backend.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct PlayedHaptic {
  HapticKind kind = HapticKind::LightImpact;
  // The clock's frame number when it was played; none without a clock.
  std::optional<uint64_t> frame;

  bool operator==(const PlayedHaptic&) const = default;
};

class HapticsRecorder : public HapticsBackend {
 public:
  // Stamps each haptic with `clock`'s frame count when a clock is given.
  explicit HapticsRecorder(const Clock* clock = nullptr) : clock_(clock) {}

  void Play(HapticKind kind) override;

  const std::vector<PlayedHaptic>& Played() const { return played_; }
  void Clear() { played_.clear(); }

 private:
  const Clock* clock_;
  std::vector<PlayedHaptic> played_;
};

}  // namespace platform

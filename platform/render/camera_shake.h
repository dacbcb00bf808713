#pragma once
// CameraShake: smooth noise shakes of the camera it sits on. Each shake is value noise over time
// (roughness sets how fast it wanders) × magnitude × an envelope that rises over the fade-in,
// falls to exactly zero over the fade-out, and then the shake ends. Overlapping shakes add up.
// In the late step the camera is put at its resting local pose plus the summed offset, so offsets
// never accumulate; a pose set by anyone else between late steps becomes the new rest.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace platform {

class CameraShake : public Behaviour {
 public:
  // Position offset per unit of magnitude along the camera's own axes, world units.
  Vec3 positionInfluence{0.1f, 0.1f, 0.1f};
  // Rotation offset per unit of magnitude about the camera's own x, y, z axes, degrees.
  Vec3 rotationInfluenceDegrees{1.0f, 1.0f, 1.0f};

  // The shake on the main camera's object, added there if it has none; nullptr without a camera.
  static CameraShake* OnMainCamera(Scene& scene);

  // Starts a shake. Magnitude typically 1..5; roughness is noise cells per second, typically
  // 2..10. It lasts fadeInSeconds + fadeOutSeconds of scaled time. The noise seeds come from the
  // engine's random generator, so a run with the same seed shakes the same.
  void ShakeOnce(float magnitude, float roughness, float fadeInSeconds, float fadeOutSeconds);

  // Shakes still running.
  size_t ShakeCount() const { return shakes_.size(); }
  // The offsets applied in the latest late step.
  Vec3 PositionOffset() const { return positionOffset_; }
  Vec3 RotationOffsetDegrees() const { return rotationOffsetDegrees_; }

  void OnLateFrame() override;
  // Disabling puts the camera back at rest; the shakes resume when enabled again.
  void OnEnabledChange(bool enabled) override;

 private:
  struct Shake {
    float magnitude;
    float roughness;
    float fadeInSeconds;
    float fadeOutSeconds;
    float elapsedSeconds = 0.0f;
    float noiseTime = 0.0f;
    uint32_t seeds[3];  // one noise track per axis
  };
  static float Envelope(const Shake& shake);
  void ApplyPose(Vec3 positionOffset, Vec3 rotationOffsetDegrees);

  std::vector<Shake> shakes_;
  Vec3 positionOffset_{0.0f};
  Vec3 rotationOffsetDegrees_{0.0f};
  Vec3 restPosition_{0.0f};
  Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // The pose written by the latest late step that shook; valid while `shaking_`.
  Vec3 writtenPosition_{0.0f};
  Quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool shaking_ = false;
};

}  // namespace platform

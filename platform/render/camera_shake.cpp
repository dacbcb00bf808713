/*
 * Adds up the running shakes in the late step and writes the sum over a remembered rest pose.
 * ShakeOnce only queues a shake; OnLateFrame ages it, samples its noise, drops it when finished
 * and passes the total to ApplyPose. The rest pose and the last written pose are shared state:
 * comparing the object with the written pose tells a move made elsewhere from the shake's own.
 */
#include "platform/render/camera_shake.h"

#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

#include <cmath>

namespace platform {

namespace {

// A hash of (seed, cell) to [-1, 1]: the noise's value at an integer time.
float LatticeValue(uint32_t seed, int32_t cell) {
  uint32_t h = seed ^ (static_cast<uint32_t>(cell) * 0x9e3779b1u);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  // The top 24 bits fit a float exactly: 0 maps to -1 and 16777215 maps to 1.
  return static_cast<float>(h >> 8) / 8388607.5f - 1.0f;
}

// Value noise: lattice values blended with a quintic fade, smooth in value and slope.
float SmoothNoise(uint32_t seed, float time) {
  const float cell = std::floor(time);
  const float f = time - cell;
  // The fade is 0 at f = 0, 0.5 at f = 0.5 and 1 at f = 1, with zero slope at both ends, so
  // neighbouring cells join without a kink.
  const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
  const auto index = static_cast<int32_t>(cell);
  const float a = LatticeValue(seed, index);
  const float b = LatticeValue(seed, index + 1);
  return a + (b - a) * fade;
}

// NaN needs its own test because it compares false with everything; a NaN duration would keep a
// shake from ever counting as finished.
float NonNegative(float value) {
  return std::isnan(value) || value < 0.0f ? 0.0f : value;
}

}  // namespace

CameraShake* CameraShake::OnMainCamera(Scene& scene) {
  Camera* camera = scene.System<RenderSettings>().MainCamera();
  if (!camera) return nullptr;
  if (auto* shake = camera->Get<CameraShake>()) return shake;
  return &camera->Object().Add<CameraShake>();
}

void CameraShake::ShakeOnce(float magnitude, float roughness, float fadeInSeconds,
                            float fadeOutSeconds) {
  Shake shake{.magnitude = NonNegative(magnitude),
              .roughness = NonNegative(roughness),
              .fadeInSeconds = NonNegative(fadeInSeconds),
              .fadeOutSeconds = NonNegative(fadeOutSeconds),
              .seeds = {}};
  Random& random = GetEngine().GetRandom();
  for (uint32_t& seed : shake.seeds)
    seed = static_cast<uint32_t>(random.Range(0, 1 << 30));
  shakes_.push_back(shake);
}

// The order of the tests guards the divisions: a zero fade-in skips the second line, and a zero
// fade-out has already returned 0. With fades of 0.5 and 1 second, t = 1 gives 0.5.
float CameraShake::Envelope(const Shake& shake) {
  const float t = shake.elapsedSeconds;
  if (t >= shake.fadeInSeconds + shake.fadeOutSeconds) return 0.0f;
  if (t < shake.fadeInSeconds) return t / shake.fadeInSeconds;
  return 1.0f - (t - shake.fadeInSeconds) / shake.fadeOutSeconds;
}

void CameraShake::OnLateFrame() {
  const SceneObject& object = Object();
  // An exact comparison works because ApplyPose stores what the object reports after the write.
  // Without this check, a move made during a shake would be overwritten by the old rest pose.
  if (!shaking_ || object.LocalPosition() != writtenPosition_ ||
      object.LocalRotation() != writtenRotation_) {
    restPosition_ = object.LocalPosition();
    restRotation_ = object.LocalRotation();
  }
  const bool wasShaking = shaking_;

  const float dt = DeltaTime();
  Vec3 noise(0.0f);
  for (Shake& shake : shakes_) {
    shake.elapsedSeconds += dt;
    shake.noiseTime += dt * shake.roughness;
    const float weight = shake.magnitude * Envelope(shake);
    noise += weight * Vec3(SmoothNoise(shake.seeds[0], shake.noiseTime),
                           SmoothNoise(shake.seeds[1], shake.noiseTime),
                           SmoothNoise(shake.seeds[2], shake.noiseTime));
  }
  // A finished shake's envelope is exactly zero, so it added nothing above.
  std::erase_if(shakes_, [](const Shake& shake) {
    return shake.elapsedSeconds >= shake.fadeInSeconds + shake.fadeOutSeconds;
  });
  positionOffset_ = noise * positionInfluence;
  rotationOffsetDegrees_ = noise * rotationInfluenceDegrees;

  if (!shakes_.empty()) {
    ApplyPose(positionOffset_, rotationOffsetDegrees_);
    shaking_ = true;
  } else if (wasShaking) {
    // The last shake ended in this step, so the rest pose is written once more to remove the
    // previous offset.
    ApplyPose(Vec3(0.0f), Vec3(0.0f));
    shaking_ = false;
  }
}

void CameraShake::OnEnabledChange(bool enabled) {
  // The shakes stay queued with their elapsed time. Clearing shaking_ below makes the next late
  // step take a fresh rest pose.
  if (enabled || !shaking_) return;
  ApplyPose(Vec3(0.0f), Vec3(0.0f));
  positionOffset_ = Vec3(0.0f);
  rotationOffsetDegrees_ = Vec3(0.0f);
  shaking_ = false;
}

void CameraShake::ApplyPose(Vec3 positionOffset, Vec3 rotationOffsetDegrees) {
  SceneObject& object = Object();
  // The offset is turned by the rest rotation because it is given in the camera's axes;
  // multiplying the rotation on the right does the same for the angles.
  object.SetLocalPosition(restPosition_ + restRotation_ * positionOffset);
  object.SetLocalRotation(restRotation_ * QuatFromEuler(rotationOffsetDegrees));
  writtenPosition_ = object.LocalPosition();
  writtenRotation_ = object.LocalRotation();
}

// ShakeOnce takes four arguments, so it is called from code only.
KELVARRA_REGISTER_TYPE(CameraShake) {
  t.Field("positionInfluence", &CameraShake::positionInfluence);
  t.Field("rotationInfluenceDegrees", &CameraShake::rotationInfluenceDegrees);
}

}  // namespace platform

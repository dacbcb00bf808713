/*
 * Volumes are clamped here before they reach the backend, and backend_ is non-null from
 * construction on, so calls are forwarded without a check.
 */
#include "platform/audio/audio.h"

#include "platform/audio/null_audio_backend.h"
#include "platform/core/math.h"

#include <cmath>

namespace platform {

namespace {
float ClampVolume(float volume) {
  // NaN is caught first because it has no order for Clamp to work with.
  return std::isnan(volume) ? 0.0f : Clamp(volume, 0.0f, 1.0f);
}
}  // namespace

Audio::Audio() : Audio(nullptr) {}

Audio::Audio(std::unique_ptr<AudioBackend> backend) {
  SetBackend(std::move(backend));
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  // During construction this sends the initial volume_ of 1.
  backend_->SetMasterVolume(volume_);
}

void Audio::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  backend_->SetMasterVolume(volume_);
}

void Audio::Play(const AudioClip& clip, float volume) {
  backend_->Play(clip, ClampVolume(volume));
}

}  // namespace platform

#pragma once
// Audio: the engine service that plays clips through a swappable backend and holds the global
// volume. Without a backend set it uses a NullAudioBackend.

#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"

#include <memory>

namespace platform {

struct AudioClip;

class Audio final : public EngineService {
 public:
  Audio();
  explicit Audio(std::unique_ptr<AudioBackend> backend);

  // Replaces the backend; the new one gets the current global volume. nullptr installs a
  // NullAudioBackend.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() const { return *backend_; }

  // The global volume, 0..1, applied by the backend to every playback.
  float Volume() const { return volume_; }
  // Clamps to 0..1 (NaN counts as 0) and forwards to the backend's master volume.
  void SetVolume(float volume);

  // One playback of `clip` at `volume`, clamped to 0..1; the global volume applies on top.
  void Play(const AudioClip& clip, float volume);

 private:
  std::unique_ptr<AudioBackend> backend_;
  float volume_ = 1.0f;
};

}  // namespace platform

#pragma once
// AudioBackend: what actually makes sound. The desktop front end puts a mixer behind it; headless
// runs and tests use NullAudioBackend.

namespace platform {

struct AudioClip;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts one playback of `clip` at `volume` (0..1, before the master volume); playbacks of the
  // same clip may overlap. The clip outlives the playback (clips are assets).
  virtual void Play(const AudioClip& clip, float volume) = 0;
  // Scales every playback, current and future; 0..1.
  virtual void SetMasterVolume(float volume) = 0;
};

}  // namespace platform

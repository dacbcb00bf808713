#pragma once
// AudioSource: a component that plays clips through the engine's Audio service. Plays overlap;
// a disabled source, one on an inactive object, or an engine without Audio plays nothing.

#include "platform/core/behaviour.h"

namespace platform {

struct AudioClip;

class AudioSource : public Behaviour {
 public:
  // The clip Play uses; an asset, so it outlives the source.
  const AudioClip* clip = nullptr;
  // 0..1, before the global volume.
  float volume = 1.0f;

  // One more playback of `clip` at volume × volumeScale, over any still sounding.
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  // One playback of this source's own clip at its volume; nothing without a clip.
  void Play();
};

}  // namespace platform

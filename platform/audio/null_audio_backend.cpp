/*
 * Counts by clip name, so different clips with the same name share one count.
 */
#include "platform/audio/null_audio_backend.h"

#include "platform/audio/audio_clip.h"

namespace platform {

void NullAudioBackend::Play(const AudioClip& clip, float volume) {
  // A new name starts at 0, so its first playback makes it 1.
  ++plays_[clip.name];
  ++totalPlays_;
  lastVolume_ = volume;
}

int NullAudioBackend::PlayCount(std::string_view name) const {
  const auto found = plays_.find(name);
  return found != plays_.end() ? found->second : 0;
}

}  // namespace platform

#pragma once
// MixerSound: a clip's samples converted once to the audio device's format, rate and channel
// count, in a buffer it owns, with the SDL_mixer chunk that plays from that buffer.

#include "platform/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app::desktop {

// What the opened device plays, as Mix_QuerySpec reports it.
struct MixerFormat {
  int frequency = 44100;
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 2;
};

// The clip's mono float samples as raw audio in `format` (resampled, converted, the mono signal
// copied to every channel). Empty for an empty clip; on a conversion SDL refuses, empty with
// `error` set.
std::vector<uint8_t> ConvertClip(const platform::AudioClip& clip, const MixerFormat& format,
                                 std::string& error);

class MixerSound {
 public:
  // The clip converted for `format`; nullptr (with `error` set unless the clip is empty) when
  // there is nothing to play.
  static std::unique_ptr<MixerSound> Make(const platform::AudioClip& clip,
                                          const MixerFormat& format, std::string& error);
  ~MixerSound();
  MixerSound(const MixerSound&) = delete;
  MixerSound& operator=(const MixerSound&) = delete;

  Mix_Chunk* Chunk() const { return chunk_; }
  size_t ByteCount() const { return bytes_.size(); }

 private:
  MixerSound() = default;
  std::vector<uint8_t> bytes_;
  Mix_Chunk* chunk_ = nullptr;  // plays from bytes_
};

}  // namespace app::desktop

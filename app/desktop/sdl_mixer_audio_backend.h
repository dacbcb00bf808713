#pragma once
// SdlMixerAudioBackend: plays clips through SDL_mixer. Each clip is converted to the device's
// format once, on its first playback, and kept while the backend lives; every playback takes a
// free channel of kChannels, so up to that many sounds overlap and further ones are dropped.

#include "app/desktop/mixer_sound.h"
#include "platform/audio/audio_backend.h"

#include <memory>
#include <unordered_map>

namespace app::desktop {

class SdlMixerAudioBackend final : public platform::AudioBackend {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kFrequency = 44100;

  // Starts SDL's audio and opens the mixer on the default device. On a machine with no sound
  // output (see HasSoundOutput) it does not try, logs one line and returns nullptr; when the
  // device fails to open it logs "audio: no device (…); playing silently" and returns nullptr.
  static std::unique_ptr<SdlMixerAudioBackend> Open();
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  void Play(const platform::AudioClip& clip, float volume) override;
  void SetMasterVolume(float volume) override;

  const MixerFormat& Format() const { return format_; }
  // Channels playing now.
  int PlayingCount() const { return Mix_Playing(-1); }

 private:
  SdlMixerAudioBackend() = default;
  // The clip's converted sound, made on first use; nullptr when it has nothing to play.
  const MixerSound* SoundFor(const platform::AudioClip& clip);

  MixerFormat format_;
  // Clips are assets that outlive their playbacks, so their address identifies them.
  std::unordered_map<const platform::AudioClip*, std::unique_ptr<MixerSound>> sounds_;
};

}  // namespace app::desktop

#include "app/desktop/sdl_mixer_audio_backend.h"

#include "app/desktop/sound_output.h"
#include "platform/core/log.h"
#include "platform/core/math.h"

#include <SDL.h>

#include <cmath>

namespace app::desktop {

namespace {

int MixerVolume(float volume) {
  return static_cast<int>(std::lround(platform::Clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open() {
#ifndef __EMSCRIPTEN__
  // A browser page always has its audio context; elsewhere look for a device or server first,
  // so that the audio library's own device errors do not reach stderr.
  if (!HasSoundOutput(SoundOutputPlaces::Current())) {
    platform::log::Info("audio: no sound device or sound server; playing silently");
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::log::Warn("audio: no device ({}); playing silently", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
    platform::log::Warn("audio: no device ({}); playing silently", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&backend->format_.frequency, &format, &backend->format_.channels);
  backend->format_.format = format;
  Mix_AllocateChannels(kChannels);
  platform::log::Info("audio: {} Hz, {} channel(s), {} mixing channels", backend->format_.frequency,
                      backend->format_.channels, kChannels);
  return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  Mix_HaltChannel(-1);
  sounds_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const MixerSound* SdlMixerAudioBackend::SoundFor(const platform::AudioClip& clip) {
  auto found = sounds_.find(&clip);
  if (found != sounds_.end()) return found->second.get();
  std::string error;
  auto sound = MixerSound::Make(clip, format_, error);
  if (!error.empty()) platform::log::Error("audio: {}", error);
  // A clip that cannot play is remembered as such, so the error is logged once.
  return sounds_.emplace(&clip, std::move(sound)).first->second.get();
}

void SdlMixerAudioBackend::Play(const platform::AudioClip& clip, float volume) {
  const MixerSound* sound = SoundFor(clip);
  if (!sound) return;
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return;
  // The channel is idle, so its volume is in place before the first sample plays.
  Mix_Volume(channel, MixerVolume(volume));
  Mix_PlayChannel(channel, sound->Chunk(), 0);
}

void SdlMixerAudioBackend::SetMasterVolume(float volume) {
  Mix_MasterVolume(MixerVolume(volume));
}

}  // namespace app::desktop

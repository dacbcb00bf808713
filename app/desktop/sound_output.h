#pragma once
// Whether this machine has somewhere to play sound: an audio driver chosen by the user, a sound
// server (PulseAudio or PipeWire) or an ALSA playback device. Without one, opening SDL's audio
// only fills standard error with the sound library's complaints before it fails, so the front
// end plays silently instead.

#include <filesystem>
#include <string>

namespace app::desktop {

// What the probe looks at; Current() reads it from the environment and the file system.
struct SoundOutputPlaces {
  std::string sdlAudioDriver;                      // SDL_AUDIODRIVER
  std::string pulseServer;                         // PULSE_SERVER
  std::filesystem::path runtimeDir;                // XDG_RUNTIME_DIR: pulse/native, pipewire-0
  std::filesystem::path alsaDevices = "/dev/snd";  // pcm* playback devices

  static SoundOutputPlaces Current();
};

// True when a driver is named, a sound server's socket or address is there, or ALSA has a
// playback device.
bool HasSoundOutput(const SoundOutputPlaces& places);

}  // namespace app::desktop

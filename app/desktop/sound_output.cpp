/*
 * Gathers the places where sound could go, then tests them from the cheapest to the directory
 * scan. File system errors count as "not there" instead of throwing.
 */
#include "app/desktop/sound_output.h"

#include <cstdlib>
#include <system_error>

namespace app::desktop {

namespace {

// Unset and empty variables come out alike, as an empty string.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

bool HasAlsaPlayback(const std::filesystem::path& devices) {
  std::error_code error;
  // A missing directory sets `error` and ends the loop at once, giving false.
  for (std::filesystem::directory_iterator it(devices, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Playback devices are named pcmC<card>D<device>p; capture ones end in c.
    if (name.rfind("pcm", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

}  // namespace

SoundOutputPlaces SoundOutputPlaces::Current() {
  SoundOutputPlaces places;
  places.sdlAudioDriver = Environment("SDL_AUDIODRIVER");
  places.pulseServer = Environment("PULSE_SERVER");
  places.runtimeDir = Environment("XDG_RUNTIME_DIR");
  return places;
}

// A named driver or server is taken at its word, without a check. An empty runtime directory is
// skipped, as its sockets would otherwise be looked up relative to the working directory.
bool HasSoundOutput(const SoundOutputPlaces& places) {
  if (!places.sdlAudioDriver.empty() || !places.pulseServer.empty()) return true;
  if (!places.runtimeDir.empty() && (Exists(places.runtimeDir / "pulse" / "native") ||
                                     Exists(places.runtimeDir / "pipewire-0"))) {
    return true;
  }
  return HasAlsaPlayback(places.alsaDevices);
}

}  // namespace app::desktop

/*
 * Converts a clip's samples and hands the resulting bytes to the mixer as a chunk. Make runs
 * ConvertClip first and builds the chunk over its buffer, so both must live equally long. An empty
 * buffer stops Make early, and only the error text tells a failure from an empty clip.
 */
#include "app/desktop/mixer_sound.h"

#include <cstring>

namespace app::desktop {

std::vector<uint8_t> ConvertClip(const platform::AudioClip& clip, const MixerFormat& format,
                                 std::string& error) {
  if (clip.samples.empty()) return {};
  SDL_AudioCVT conversion;
  if (SDL_BuildAudioCVT(&conversion, AUDIO_F32SYS, 1, clip.sampleRate, format.format,
                        static_cast<Uint8>(format.channels), format.frequency) < 0) {
    error =
        "clip \"" + clip.name + "\": no conversion to the device format (" + SDL_GetError() + ")";
    return {};
  }
  const size_t sourceBytes = clip.samples.size() * sizeof(float);
  // SDL converts in place, so the buffer needs len_mult times the source size to hold the
  // intermediate stages, even when the result is smaller.
  std::vector<uint8_t> buffer(sourceBytes * static_cast<size_t>(conversion.len_mult));
  std::memcpy(buffer.data(), clip.samples.data(), sourceBytes);
  if (!conversion.needed) {
    buffer.resize(sourceBytes);
    return buffer;
  }
  conversion.buf = buffer.data();
  conversion.len = static_cast<int>(sourceBytes);
  if (SDL_ConvertAudio(&conversion) != 0) {
    error = "clip \"" + clip.name + "\": conversion failed (" + SDL_GetError() + ")";
    return {};
  }
  // Drops the spare room: 1000 mono floats (4000 bytes) become 1000 × 2 × 2 = 4000 bytes as 16-bit
  // stereo at the same rate.
  buffer.resize(static_cast<size_t>(conversion.len_cvt));
  return buffer;
}

std::unique_ptr<MixerSound> MixerSound::Make(const platform::AudioClip& clip,
                                             const MixerFormat& format, std::string& error) {
  std::unique_ptr<MixerSound> sound(new MixerSound());
  sound->bytes_ = ConvertClip(clip, format, error);
  if (sound->bytes_.empty()) return nullptr;
  // The chunk points into bytes_ without copying, so bytes_ must not be resized or reassigned
  // afterwards.
  sound->chunk_ =
      Mix_QuickLoad_RAW(sound->bytes_.data(), static_cast<Uint32>(sound->bytes_.size()));
  if (!sound->chunk_) {
    error = "clip \"" + clip.name + "\": " + Mix_GetError();
    return nullptr;
  }
  return sound;
}

MixerSound::~MixerSound() {
  // Halts any channel still playing the chunk; the buffer is released after it.
  if (chunk_) Mix_FreeChunk(chunk_);
}

}  // namespace app::desktop

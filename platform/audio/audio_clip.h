#pragma once
// AudioClip: a named mono sound asset, its samples held as floats in -1..1.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
  std::string name;
  // Samples per second, typically 44100.
  int sampleRate = 44100;
  // Mono samples in -1..1.
  std::vector<float> samples;

  float DurationSeconds() const;
  // The samples as signed 16-bit PCM, for backends that play integer buffers.
  std::vector<int16_t> Pcm16() const;
};

}  // namespace platform

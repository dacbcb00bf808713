#pragma once
// SynthRecipe: how to synthesise a sound clip from an oscillator, noise and an envelope, so that
// the game ships no recorded audio. The same recipe always gives the same samples.

#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Waveform { kSine, kSquare, kSaw, kTriangle, kNoise };

// "sine", "square", "saw", "triangle", "noise".
std::string_view WaveformName(Waveform waveform);
std::optional<Waveform> ParseWaveform(std::string_view name);

struct SynthRecipe {
  // The name the clip gets.
  std::string name;
  Waveform waveform = Waveform::kSine;
  // The pitch sweeps linearly from the start to the end frequency over the clip.
  float startFrequencyHz = 440.0f;
  float endFrequencyHz = 440.0f;
  // 0 is the pure waveform, 1 pure white noise.
  float noiseMix = 0.0f;
  // Envelope: rise to full level over the attack, fall to the sustain level over the decay, hold,
  // and fall to zero over the release, which ends with the clip's last sample.
  float attackSeconds = 0.01f;
  float decaySeconds = 0.05f;
  float sustainLevel = 0.7f;  // 0..1
  float releaseSeconds = 0.1f;
  float durationSeconds = 0.3f;
  // Output scale before clipping to -1..1; typically 0.5..1.
  float gain = 0.8f;
  int sampleRate = 44100;
  // Seeds the noise; recipes that differ only here sound alike but not identical.
  uint32_t noiseSeed = 1;
};

inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 96000;
inline constexpr float kMaxSynthSeconds = 30.0f;

// Names the first field out of its range ("durationSeconds: expected 0 < value <= 30, found -1"),
// or nothing when the recipe is sound. For loaders, which add the file and the entry.
std::optional<std::string> CheckSynthRecipe(const SynthRecipe& recipe);

// The clip the recipe describes, round(duration × rate) samples long. Out-of-range fields are
// clamped into range, so any recipe gives a playable clip.
AudioClip Synthesize(const SynthRecipe& recipe);

}  // namespace platform

/*
 * Turns a recipe into samples: an oscillator with a sweeping frequency is mixed with seeded noise,
 * shaped by an envelope, scaled and clipped. CheckSynthRecipe and Synthesize treat bad fields
 * differently, the first reporting them and the second clamping them, so the ranges in the two
 * must be kept in step. The waveform table serves naming, parsing and registration alike.
 */
#include "platform/audio/synth_recipe.h"

#include <string>
#include "platform/content/type_registrar.h"
#include "platform/core/math.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float kMaxFrequencyHz = 20000.0f;

struct WaveformEntry {
  Waveform waveform;
  std::string_view name;
};
// A new waveform needs an entry here and a case in Oscillator. Without the entry it can't be
// parsed or registered, and WaveformName calls it "sine".
constexpr WaveformEntry kWaveforms[] = {{Waveform::kSine, "sine"},
                                        {Waveform::kSquare, "square"},
                                        {Waveform::kSaw, "saw"},
                                        {Waveform::kTriangle, "triangle"},
                                        {Waveform::kNoise, "noise"}};

// A xorshift generator: small, and the same on every platform and standard library.
class NoiseSource {
 public:
  // A xorshift state of zero stays zero for good, so seed 0 is swapped for a fixed non-zero one.
  explicit NoiseSource(uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}
  // White noise in [-1, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits, which a float holds exactly, give 0..16777215; dividing by 2^23 gives 0 to
    // just under 2, and subtracting 1 centres that on zero.
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// NaN-safe clamp: NaN goes to the lower bound.
float ClampField(float value, float lo, float hi) {
  return std::isnan(value) ? lo : Clamp(value, lo, hi);
}

std::optional<std::string> CheckRange(std::string_view field, float value, float lo, float hi) {
  // NaN fails both comparisons and so is reported as out of range.
  if (value >= lo && value <= hi) return std::nullopt;
  return fmt::format("{}: expected {} <= value <= {}, found {}", field, lo, hi, value);
}

// Oscillator value at `phase` in [0, 1).
float Oscillator(Waveform waveform, double phase, float noise) {
  switch (waveform) {
    case Waveform::kSine:
      return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    case Waveform::kSquare:
      return phase < 0.5 ? 1.0f : -1.0f;
    case Waveform::kSaw:
      return static_cast<float>(2.0 * phase - 1.0);
    case Waveform::kTriangle:
      // Phase 0 gives -1, 0.25 gives 0, 0.5 gives the peak of 1, and 0.75 is back at 0.
      return static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
    case Waveform::kNoise:
      return noise;
  }
  return 0.0f;
}

}  // namespace

std::string_view WaveformName(Waveform waveform) {
  for (const auto& entry : kWaveforms) {
    if (entry.waveform == waveform) return entry.name;
  }
  return "sine";
}

std::optional<Waveform> ParseWaveform(std::string_view name) {
  for (const auto& entry : kWaveforms) {
    if (entry.name == name) return entry.waveform;
  }
  return std::nullopt;
}

std::optional<std::string> CheckSynthRecipe(const SynthRecipe& r) {
  // Zero is excluded here, unlike in the other time fields, and the negation makes NaN fail as
  // well.
  if (!(r.durationSeconds > 0.0f && r.durationSeconds <= kMaxSynthSeconds)) {
    return fmt::format("durationSeconds: expected 0 < value <= {}, found {}", kMaxSynthSeconds,
                       r.durationSeconds);
  }
  if (r.sampleRate < kMinSampleRate || r.sampleRate > kMaxSampleRate) {
    return fmt::format("sampleRate: expected {} <= value <= {}, found {}", kMinSampleRate,
                       kMaxSampleRate, r.sampleRate);
  }
  const std::pair<std::string_view, float> frequencies[] = {
      {"startFrequencyHz", r.startFrequencyHz}, {"endFrequencyHz", r.endFrequencyHz}};
  for (const auto& [field, value] : frequencies) {
    if (auto problem = CheckRange(field, value, 0.0f, kMaxFrequencyHz)) return problem;
  }
  const std::pair<std::string_view, float> times[] = {{"attackSeconds", r.attackSeconds},
                                                      {"decaySeconds", r.decaySeconds},
                                                      {"releaseSeconds", r.releaseSeconds}};
  for (const auto& [field, value] : times) {
    if (auto problem = CheckRange(field, value, 0.0f, kMaxSynthSeconds)) return problem;
  }
  if (auto problem = CheckRange("noiseMix", r.noiseMix, 0.0f, 1.0f)) return problem;
  if (auto problem = CheckRange("sustainLevel", r.sustainLevel, 0.0f, 1.0f)) return problem;
  return CheckRange("gain", r.gain, 0.0f, 4.0f);
}

AudioClip Synthesize(const SynthRecipe& recipe) {
  // Every number used below is brought into range first, since a recipe can be passed in without
  // having been checked.
  const int rate = Clamp(recipe.sampleRate, kMinSampleRate, kMaxSampleRate);
  const float duration = ClampField(recipe.durationSeconds, 0.0f, kMaxSynthSeconds);
  const float startHz = ClampField(recipe.startFrequencyHz, 0.0f, kMaxFrequencyHz);
  const float endHz = ClampField(recipe.endFrequencyHz, 0.0f, kMaxFrequencyHz);
  const float noiseMix = ClampField(recipe.noiseMix, 0.0f, 1.0f);
  const float attack = ClampField(recipe.attackSeconds, 0.0f, kMaxSynthSeconds);
  const float decay = ClampField(recipe.decaySeconds, 0.0f, kMaxSynthSeconds);
  const float sustain = ClampField(recipe.sustainLevel, 0.0f, 1.0f);
  const float gain = ClampField(recipe.gain, 0.0f, 4.0f);

  AudioClip clip;
  clip.name = recipe.name;
  clip.sampleRate = rate;
  // With the default 0.3 s at 44100 Hz this is 13230 samples.
  const auto count = static_cast<size_t>(std::lround(static_cast<double>(duration) * rate));
  // A duration that rounds to no samples gives an empty clip that still has its name and rate.
  // Leaving here also keeps `count - 1` below from wrapping around.
  if (count == 0) return clip;
  clip.samples.resize(count);

  // The release ends on the last sample and lasts at least one sample period, so every clip
  // ends at zero without a click.
  const double endTime = static_cast<double>(count - 1) / rate;
  const double release = std::max(
      static_cast<double>(ClampField(recipe.releaseSeconds, 0.0f, kMaxSynthSeconds)), 1.0 / rate);
  const double releaseStart = std::max(0.0, endTime - release);
  const auto levelBeforeRelease = [&](double t) {
    // The strict comparisons also prevent division by zero: with an attack or decay of 0 its
    // branch is never entered.
    if (t < attack) return t / attack;
    if (t < attack + decay) return 1.0 + (sustain - 1.0) * (t - attack) / decay;
    return static_cast<double>(sustain);
  };
  // The release falls from the level reached at its start, not from the sustain level, so one that
  // cuts into the attack or decay begins without a jump.
  const double releaseLevel = levelBeforeRelease(releaseStart);

  NoiseSource noiseSource(recipe.noiseSeed);
  double phase = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    double envelope = levelBeforeRelease(t);
    // The second condition matters for a one-sample clip, where endTime and releaseStart are both
    // 0: it still enters the release, and the zero span gives silence.
    if (t > releaseStart || i + 1 == count) {
      const double span = endTime - releaseStart;
      envelope = span > 0.0 ? releaseLevel * (endTime - t) / span : 0.0;
    }
    // Drawn for every sample even when the mix is 0, so the noise at a given index depends only on
    // the seed. With the noise waveform, wave and noise are the same value and noiseMix changes
    // nothing.
    const float noise = noiseSource.Next();
    const float wave = Oscillator(recipe.waveform, phase, noise);
    const float mixed = wave * (1.0f - noiseMix) + noise * noiseMix;
    clip.samples[i] = Clamp(static_cast<float>(gain * envelope * mixed), -1.0f, 1.0f);

    const double progress = duration > 0.0f ? t / duration : 0.0;
    // Adding up the cycles per sample (440 / 44100 is about 0.01) keeps the wave continuous while
    // the frequency sweeps; multiplying the current frequency by t would bend the pitch.
    phase += (startHz + (endHz - startHz) * progress) / rate;
    // Oscillator needs a phase in [0, 1). One step can exceed a whole cycle, as 20000 Hz at a rate
    // of 8000 advances 2.5, so floor is used instead of subtracting 1.
    phase -= std::floor(phase);
  }
  return clip;
}

KELVARRA_REGISTER_ENUM(Waveform) {
  for (const auto& entry : kWaveforms)
    e.Value(std::string(entry.name), entry.waveform);
}

KELVARRA_REGISTER_TYPE(SynthRecipe) {
  t.AssetName(&SynthRecipe::name);
  t.Field("waveform", &SynthRecipe::waveform);
  t.Field("startFrequencyHz", &SynthRecipe::startFrequencyHz);
  t.Field("endFrequencyHz", &SynthRecipe::endFrequencyHz);
  t.Field("noiseMix", &SynthRecipe::noiseMix);
  t.Field("attackSeconds", &SynthRecipe::attackSeconds);
  t.Field("decaySeconds", &SynthRecipe::decaySeconds);
  t.Field("sustainLevel", &SynthRecipe::sustainLevel);
  t.Field("releaseSeconds", &SynthRecipe::releaseSeconds);
  t.Field("durationSeconds", &SynthRecipe::durationSeconds);
  t.Field("gain", &SynthRecipe::gain);
  t.Field("sampleRate", &SynthRecipe::sampleRate);
  t.Field("noiseSeed", &SynthRecipe::noiseSeed);
  // Recipes read from content are checked with this, so a bad field can be reported instead of
  // being silently clamped.
  t.Check(&CheckSynthRecipe);
}

}  // namespace platform

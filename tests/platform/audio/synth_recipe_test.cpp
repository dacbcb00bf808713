/*
 * Checks the synthesiser that turns a recipe into a clip of samples, and the helpers around it.
 * Synthesize shapes a swept waveform with an attack, decay, sustain and release envelope, clips it
 * to full scale and gives the same samples for the same recipe. Given fields out of range it
 * corrects them or returns an empty clip, while CheckSynthRecipe reports such a field in words.
 * The last tests cover waveform names and the conversion to 16-bit samples.
 */
#include "platform/audio/synth_recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

// A valid recipe for tests to alter. Its noise share of 0.2 lets the seed affect the tonal
// waveforms too, which the reseeding check relies on.
SynthRecipe Recipe(Waveform waveform) {
  SynthRecipe recipe;
  recipe.name = "blip";
  recipe.waveform = waveform;
  recipe.startFrequencyHz = 300.0f;
  recipe.endFrequencyHz = 900.0f;
  recipe.noiseMix = 0.2f;
  recipe.durationSeconds = 0.25f;
  recipe.sampleRate = 22050;
  return recipe;
}

constexpr Waveform kWaveforms[] = {Waveform::kSine, Waveform::kSquare, Waveform::kSaw,
                                   Waveform::kTriangle, Waveform::kNoise};

TEST(Synthesize, IsDeterministicAndSeededByTheRecipe) {
  for (Waveform waveform : kWaveforms) {
    SCOPED_TRACE(WaveformName(waveform));
    const SynthRecipe recipe = Recipe(waveform);
    const AudioClip first = Synthesize(recipe);
    const AudioClip second = Synthesize(recipe);
    EXPECT_EQ(first.name, "blip");
    EXPECT_EQ(first.samples, second.samples);

    SynthRecipe reseeded = recipe;
    reseeded.noiseSeed = 99;
    EXPECT_NE(Synthesize(reseeded).samples, first.samples);
  }
}

TEST(Synthesize, LengthIsDurationTimesRate) {
  const struct {
    float durationSeconds;
    int sampleRate;
    size_t expected;
  } cases[] = {
      {0.25f, 22050, 5513}, {1.0f, 44100, 44100}, {0.1f, 8000, 800}, {2.5f, 48000, 120000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.durationSeconds << " s at " << c.sampleRate);
    SynthRecipe recipe = Recipe(Waveform::kSine);
    recipe.durationSeconds = c.durationSeconds;
    recipe.sampleRate = c.sampleRate;
    const AudioClip clip = Synthesize(recipe);
    EXPECT_EQ(clip.samples.size(), c.expected);
    EXPECT_EQ(clip.sampleRate, c.sampleRate);
    // 0.25 s at 22050 Hz is 5512.5 samples and becomes 5513, so the length can be off by a
    // fraction of a sample; the tolerance is one sample.
    EXPECT_NEAR(clip.DurationSeconds(), c.durationSeconds, 1.0f / c.sampleRate);
  }
}

TEST(Synthesize, EnvelopeStartsAndEndsAtZero) {
  // 0.3 s is longer than the clip's 0.25 s, and 0 leaves no time for a fade, yet the last sample
  // must be zero in either case.
  const float releases[] = {0.1f, 0.0f, 0.3f};
  for (Waveform waveform : kWaveforms) {
    for (float release : releases) {
      SCOPED_TRACE(testing::Message() << WaveformName(waveform) << ", release " << release);
      SynthRecipe recipe = Recipe(waveform);
      recipe.releaseSeconds = release;
      // With no attack the first sample need not be zero, so only the end is checked until an
      // attack is set.
      recipe.attackSeconds = 0.0f;
      recipe.noiseMix = 1.0f;
      recipe.gain = 4.0f;
      AudioClip clip = Synthesize(recipe);
      ASSERT_FALSE(clip.samples.empty());
      EXPECT_EQ(clip.samples.back(), 0.0f);

      recipe.attackSeconds = 0.02f;
      clip = Synthesize(recipe);
      EXPECT_EQ(clip.samples.front(), 0.0f);
      EXPECT_EQ(clip.samples.back(), 0.0f);
    }
  }
}

// A square wave at gain 1 is ±envelope, so its magnitude traces the envelope.
TEST(Synthesize, SquareWaveTracesTheEnvelope) {
  SynthRecipe recipe;
  recipe.waveform = Waveform::kSquare;
  recipe.gain = 1.0f;
  recipe.attackSeconds = 0.1f;
  recipe.decaySeconds = 0.1f;
  recipe.sustainLevel = 0.5f;
  recipe.releaseSeconds = 0.2f;
  recipe.durationSeconds = 1.0f;
  recipe.sampleRate = 10000;
  const AudioClip clip = Synthesize(recipe);
  const auto at = [&](float seconds) {
    return std::abs(clip.samples[static_cast<size_t>(seconds * recipe.sampleRate)]);
  };
  // The attack reaches 1 at 0.1 s, the decay falls to 0.5 by 0.2 s, and the release starts at 1.0
  // - 0.2 = 0.8 s. At 0.9 s half of the release is over, which leaves 0.25.
  const struct {
    float seconds;
    float level;
  } cases[] = {{0.05f, 0.5f}, {0.1f, 1.0f}, {0.15f, 0.75f}, {0.2f, 0.5f},
               {0.5f, 0.5f},  {0.7f, 0.5f}, {0.9f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_NEAR(at(c.seconds), c.level, 1e-3f);
  }
}

TEST(Synthesize, PitchSweepsFromStartToEndFrequency) {
  SynthRecipe recipe;
  recipe.waveform = Waveform::kSine;
  recipe.startFrequencyHz = 100.0f;
  recipe.endFrequencyHz = 500.0f;
  recipe.durationSeconds = 1.0f;
  recipe.attackSeconds = 0.0f;
  recipe.sustainLevel = 1.0f;
  recipe.releaseSeconds = 0.01f;
  recipe.sampleRate = 44100;
  const AudioClip clip = Synthesize(recipe);
  // Counts sign changes, with zero taken as positive. Starting at begin + 1 gives each sample a
  // predecessor within the window.
  const auto crossings = [&](float from, float to) {
    int count = 0;
    const auto begin = static_cast<size_t>(from * recipe.sampleRate);
    const auto end = static_cast<size_t>(to * recipe.sampleRate);
    for (size_t i = begin + 1; i < end; ++i) {
      if ((clip.samples[i - 1] < 0.0f) != (clip.samples[i] < 0.0f)) ++count;
    }
    return count;
  };
  // Two zero crossings per cycle at the window's mean frequency.
  EXPECT_NEAR(crossings(0.2f, 0.3f), 2 * 200 * 0.1, 2);
  // The sweep is linear, 100 + 400t Hz, so windows centred on 0.25 s and 0.85 s average 200 and
  // 440 Hz, which makes 40 and 88 crossings.
  EXPECT_NEAR(crossings(0.8f, 0.9f), 2 * 440 * 0.1, 2);
}

TEST(Synthesize, LoudRecipesClipToFullScale) {
  SynthRecipe recipe = Recipe(Waveform::kSaw);
  // At this gain the wave passes full scale, and the peak must then be exactly 1, cut off and not
  // let through.
  recipe.gain = 4.0f;
  const AudioClip clip = Synthesize(recipe);
  float peak = 0.0f;
  for (float sample : clip.samples)
    peak = std::max(peak, std::abs(sample));
  EXPECT_EQ(peak, 1.0f);
}

TEST(Synthesize, OutOfRangeFieldsStillGiveAPlayableClip) {
  SynthRecipe recipe = Recipe(Waveform::kSine);
  recipe.durationSeconds = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(Synthesize(recipe).samples.empty());

  // Starting afresh drops the NaN duration, which would leave the clip empty again. The negative
  // rate is raised to the lowest allowed, and 0.25 s at 8000 Hz gives the 2000 samples.
  recipe = Recipe(Waveform::kTriangle);
  recipe.sampleRate = -5;
  recipe.startFrequencyHz = -100.0f;
  recipe.sustainLevel = 3.0f;
  recipe.attackSeconds = -1.0f;
  const AudioClip clip = Synthesize(recipe);
  EXPECT_EQ(clip.sampleRate, kMinSampleRate);
  EXPECT_EQ(clip.samples.size(), 2000u);
  for (float sample : clip.samples)
    ASSERT_TRUE(sample >= -1.0f && sample <= 1.0f);
}

TEST(CheckSynthRecipe, NamesTheFieldOutOfRange) {
  EXPECT_EQ(CheckSynthRecipe(Recipe(Waveform::kSine)), std::nullopt);
  const struct {
    void (*breakIt)(SynthRecipe&);
    const char* message;
  } cases[] = {
      {[](SynthRecipe& r) { r.durationSeconds = 0.0f; },
       "durationSeconds: expected 0 < value <= 30, found 0"},
      {[](SynthRecipe& r) { r.sampleRate = 100; },
       "sampleRate: expected 8000 <= value <= 96000, found 100"},
      {[](SynthRecipe& r) { r.endFrequencyHz = -3.0f; },
       "endFrequencyHz: expected 0 <= value <= 20000, found -3"},
      {[](SynthRecipe& r) { r.releaseSeconds = -0.5f; },
       "releaseSeconds: expected 0 <= value <= 30, found -0.5"},
      {[](SynthRecipe& r) { r.noiseMix = 1.5f; }, "noiseMix: expected 0 <= value <= 1, found 1.5"},
      {[](SynthRecipe& r) { r.sustainLevel = std::numeric_limits<float>::quiet_NaN(); },
       "sustainLevel: expected 0 <= value <= 1, found nan"},
      {[](SynthRecipe& r) { r.gain = 9.0f; }, "gain: expected 0 <= value <= 4, found 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each row breaks one field of a valid recipe, so the message can only be about that field.
    // NaN is reported as well, since it lies in no range.
    SynthRecipe recipe = Recipe(Waveform::kSine);
    c.breakIt(recipe);
    EXPECT_EQ(CheckSynthRecipe(recipe), std::optional<std::string>(c.message));
  }
}

TEST(Waveform, NamesRoundTrip) {
  for (Waveform waveform : kWaveforms) {
    SCOPED_TRACE(WaveformName(waveform));
    EXPECT_EQ(ParseWaveform(WaveformName(waveform)), waveform);
  }
  EXPECT_EQ(ParseWaveform("sawtooth"), std::nullopt);
}

TEST(AudioClip, Pcm16ScalesAndClips) {
  AudioClip clip;
  // The scale is 32767 on both sides, so -1 gives -32767 and not -32768. 0.5 gives 16383.5,
  // rounded to 16384, and 2 and -3 are cut to full scale.
  clip.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
  const std::vector<int16_t> expected = {0, 32767, -32767, 16384, 32767, -32767};
  EXPECT_EQ(clip.Pcm16(), expected);
}

}  // namespace
}  // namespace platform

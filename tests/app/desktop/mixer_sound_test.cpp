/*
 * Checks the conversion of synthesized clips to the audio device's rate, sample format and channel
 * count. Short tones go through ConvertClip, and the returned bytes are read back as device
 * samples to compare length, channels and loudness with the source. An empty clip is a case of its
 * own: no bytes, no sound and no error.
 */
#include "app/desktop/mixer_sound.h"

#include "platform/audio/synth_recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace app::desktop {
namespace {

platform::AudioClip Tone(int sampleRate) {
  platform::SynthRecipe recipe;
  recipe.name = "tone";
  recipe.sampleRate = sampleRate;
  recipe.durationSeconds = 0.2f;
  recipe.gain = 0.5f;
  return platform::Synthesize(recipe);
}

// Takes the size of the largest swing either way, and 0 for no samples.
float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float sample : samples)
    peak = std::max(peak, std::abs(sample));
  return peak;
}

TEST(ConvertClip, ResamplesToTheDeviceAndCopiesMonoToEveryChannel) {
  const platform::AudioClip clip = Tone(22050);
  std::string error;
  const MixerFormat device{44100, AUDIO_S16SYS, 2};
  const std::vector<uint8_t> bytes = ConvertClip(clip, device, error);
  EXPECT_EQ(error, "");
  // Twice the frames at twice the rate, two channels of two bytes each.
  const size_t expectedFrames = clip.samples.size() * 2;
  // Four bytes make one stereo 16-bit frame; a remainder would mean a torn frame at the end.
  ASSERT_EQ(bytes.size() % 4, 0u);
  EXPECT_NEAR(static_cast<double>(bytes.size() / 4), static_cast<double>(expectedFrames),
              expectedFrames * 0.01);

  // AUDIO_S16SYS is in the machine's own byte order, so the bytes can be copied straight into
  // int16_t.
  std::vector<int16_t> pcm(bytes.size() / 2);
  std::memcpy(pcm.data(), bytes.data(), bytes.size());
  int peak = 0;
  // Steps over interleaved left and right samples, so `frame` is an index into pcm and half of it
  // is the frame's number.
  for (size_t frame = 0; frame + 1 < pcm.size(); frame += 2) {
    ASSERT_EQ(pcm[frame], pcm[frame + 1]) << "frame " << frame / 2;
    peak = std::max(peak, std::abs(static_cast<int>(pcm[frame])));
  }
  EXPECT_NEAR(peak, Peak(clip.samples) * 32767.0f, 32767.0f * 0.05f);
}

TEST(ConvertClip, KeepsSamplesThatAlreadyMatchTheDevice) {
  const platform::AudioClip clip = Tone(48000);
  std::string error;
  const std::vector<uint8_t> bytes = ConvertClip(clip, {48000, AUDIO_F32SYS, 1}, error);
  // Must hold before the memcmp, which reads that many bytes from both buffers.
  ASSERT_EQ(bytes.size(), clip.samples.size() * sizeof(float));
  EXPECT_EQ(std::memcmp(bytes.data(), clip.samples.data(), bytes.size()), 0);
}

TEST(ConvertClip, AnEmptyClipHasNothingToPlay) {
  platform::AudioClip clip;
  clip.name = "silence";
  std::string error;
  EXPECT_TRUE(ConvertClip(clip, {}, error).empty());
  EXPECT_EQ(error, "");
  // A null sound alone does not mean failure: here the error text stays empty as well.
  EXPECT_EQ(MixerSound::Make(clip, {}, error), nullptr);
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace app::desktop

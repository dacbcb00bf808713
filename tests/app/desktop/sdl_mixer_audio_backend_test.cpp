/*
 * Plays synthesised clips through the SDL mixer backend and reads the effect back from the mixer's
 * own channel and master volumes. The fixture opens a backend for each test and shuts SDL down
 * afterwards; the last test does without it to see Open fail.
 */
#include "app/desktop/sdl_mixer_audio_backend.h"

#include "platform/audio/synth_recipe.h"
#include "platform/core/log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace app::desktop {
namespace {

// Three seconds long, so that earlier playbacks are still sounding when a test counts them.
platform::AudioClip LongTone() {
  platform::SynthRecipe recipe;
  recipe.name = "long_tone";
  recipe.durationSeconds = 3.0f;
  return platform::Synthesize(recipe);
}

class SdlMixerAudioBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    backend_ = SdlMixerAudioBackend::Open();
    ASSERT_NE(backend_, nullptr) << "the dummy audio driver should always open";
  }
  void TearDown() override {
    // The backend must go before SDL_Quit, while the audio it holds is still up.
    backend_.reset();
    SDL_Quit();
  }

  std::unique_ptr<SdlMixerAudioBackend> backend_;
  const platform::AudioClip tone_ = LongTone();
};

TEST_F(SdlMixerAudioBackendTest, PlaybacksOverlapOnFreeChannelsUpToTheirNumber) {
  backend_->Play(tone_, 0.5f);
  EXPECT_EQ(backend_->PlayingCount(), 1);
  // Passing -1 queries the volume without changing it; 0.5 of the mixer's 128 is 64.
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
  backend_->Play(tone_, 1.0f);
  EXPECT_EQ(backend_->PlayingCount(), 2);
  EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME);

  // Asks for more playbacks than there are channels; the surplus must not raise the count.
  for (int i = 0; i < SdlMixerAudioBackend::kChannels + 8; ++i)
    backend_->Play(tone_, 1.0f);
  EXPECT_EQ(backend_->PlayingCount(), SdlMixerAudioBackend::kChannels);
}

TEST_F(SdlMixerAudioBackendTest, MasterVolumeScalesTheMixer) {
  backend_->SetMasterVolume(0.25f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 4);
  // Above full volume, the result must stay at the maximum.
  backend_->SetMasterVolume(2.0f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(SdlMixerAudioBackendTest, AClipThatCannotBeConvertedIsLoggedOnceAndStaysSilent) {
  platform::AudioClip broken = tone_;
  broken.name = "broken";
  broken.sampleRate = 0;
  platform::log::Capture capture;
  backend_->Play(broken, 1.0f);
  backend_->Play(broken, 1.0f);
  EXPECT_EQ(backend_->PlayingCount(), 0);
  int errors = 0;
  for (const std::string& line : capture.Lines()) {
    errors += line.find("audio: clip \"broken\"") != std::string::npos;
  }
  EXPECT_EQ(errors, 1);
}

TEST(SdlMixerAudioBackendWithoutDevice, SaysSoOnceAndGivesNoBackend) {
  setenv("SDL_AUDIODRIVER", "kelvarra_no_such_driver", 1);
  platform::log::Capture capture;
  const auto backend = SdlMixerAudioBackend::Open();
  // Restored before the checks, so tests that run later in this process can open the dummy driver
  // again.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_Quit();
  EXPECT_EQ(backend, nullptr);
  EXPECT_TRUE(capture.Contains("audio: no device (")) << testing::PrintToString(capture.Lines());
  EXPECT_TRUE(capture.Contains("playing silently"));
}

}  // namespace
}  // namespace app::desktop

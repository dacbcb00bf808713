/*
 * Checks an audio service and its sources against a backend that counts plays and remembers the
 * last volume. A source multiplies its own volume by the scale of the call, and the play reaches
 * the backend of the world's service. The global volume goes to the backend separately and is not
 * part of that product.
 */
#include "platform/audio/audio.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

class AudioTest : public testing::Test {
 protected:
  AudioTest() {
    // The service takes ownership. The raw pointer survives the move, stays usable while the
    // service keeps this backend, and lets tests read what was recorded.
    auto owned = std::make_unique<NullAudioBackend>();
    backend = owned.get();
    audio = &world.engine.AddService<Audio>(std::move(owned));
    hit.name = "hit";
    coin.name = "coin";
  }

  AudioSource& MakeSource(float volume) {
    AudioSource& source = world.Create("Speaker").Add<AudioSource>();
    source.volume = volume;
    return source;
  }

  kelvarra::test::TestWorld world;
  NullAudioBackend* backend = nullptr;
  Audio* audio = nullptr;
  AudioClip hit;
  AudioClip coin;
};

TEST_F(AudioTest, GlobalVolumeIsClampedAndForwardedToTheBackend) {
  const struct {
    float volume;
    float expected;
  } cases[] = {{0.5f, 0.5f}, {-0.25f, 0.0f}, {1.75f, 1.0f},
               {0.0f, 0.0f}, {1.0f, 1.0f},   {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  // NaN has to come out as 0 although it compares false with either bound; checks for below 0 and
  // above 1 alone would let it through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    audio->SetVolume(c.volume);
    EXPECT_EQ(audio->Volume(), c.expected);
    EXPECT_EQ(backend->MasterVolume(), c.expected);
  }
}

TEST_F(AudioTest, ANewBackendGetsTheCurrentVolume) {
  audio->SetVolume(0.3f);
  auto replacement = std::make_unique<NullAudioBackend>();
  NullAudioBackend* second = replacement.get();
  audio->SetBackend(std::move(replacement));
  EXPECT_FLOAT_EQ(second->MasterVolume(), 0.3f);
  EXPECT_EQ(&audio->Backend(), second);

  // A null backend is replaced by a NullAudioBackend, so Backend() still has an object to refer
  // to.
  audio->SetBackend(nullptr);
  EXPECT_NE(dynamic_cast<NullAudioBackend*>(&audio->Backend()), nullptr);
}

TEST_F(AudioTest, OneShotsOverlapAndAreCountedPerClip) {
  AudioSource& source = MakeSource(0.5f);
  source.PlayOneShot(hit);
  source.PlayOneShot(hit);
  source.PlayOneShot(coin, 0.5f);
  source.PlayOneShot(hit);
  EXPECT_EQ(backend->PlayCount("hit"), 3);
  EXPECT_EQ(backend->PlayCount("coin"), 1);
  EXPECT_EQ(backend->PlayCount("miss"), 0);
  EXPECT_EQ(backend->TotalPlayCount(), 4);
}

TEST_F(AudioTest, PlayVolumeIsSourceVolumeTimesScaleWithoutTheGlobalVolume) {
  audio->SetVolume(0.5f);
  const struct {
    float sourceVolume;
    float scale;
    float expected;
  } cases[] = {{0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.8f, 0.0f, 0.0f}, {1.0f, 3.0f, 1.0f}};
  // With the global volume at 0.5 the first row still expects 0.5 and not 0.25. In the last row
  // 1.0 x 3.0 is capped at 1.
  AudioSource& source = MakeSource(1.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceVolume << " x " << c.scale);
    source.volume = c.sourceVolume;
    source.PlayOneShot(hit, c.scale);
    EXPECT_FLOAT_EQ(backend->LastVolume(), c.expected);
  }
}

TEST_F(AudioTest, PlayUsesTheSourcesOwnClip) {
  AudioSource& source = MakeSource(0.7f);
  // Without a clip of its own the source plays nothing, and the call is harmless.
  source.Play();
  EXPECT_EQ(backend->TotalPlayCount(), 0);
  source.clip = &coin;
  source.Play();
  source.Play();
  EXPECT_EQ(backend->PlayCount("coin"), 2);
  EXPECT_FLOAT_EQ(backend->LastVolume(), 0.7f);
}

TEST_F(AudioTest, DisabledOrInactiveSourcesStaySilent) {
  AudioSource& disabled = MakeSource(1.0f);
  disabled.SetEnabled(false);
  disabled.PlayOneShot(hit);

  SceneObject& parent = world.Create("Hidden");
  // This source is enabled itself; its inactive parent alone silences it, and reactivating the
  // parent is enough to make it play again.
  AudioSource& inactive = world.Create("Speaker", &parent).Add<AudioSource>();
  parent.SetActive(false);
  inactive.PlayOneShot(hit);
  EXPECT_EQ(backend->TotalPlayCount(), 0);

  parent.SetActive(true);
  inactive.PlayOneShot(hit);
  EXPECT_EQ(backend->TotalPlayCount(), 1);
}

}  // namespace
}  // namespace platform

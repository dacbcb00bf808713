#include "platform/audio/audio_clip.h"

#include "platform/audio/synth_recipe.h"
#include "platform/content/type_registrar.h"
#include "platform/core/math.h"

#include <cmath>

namespace platform {

float AudioClip::DurationSeconds() const {
  return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                        : 0.0f;
}

std::vector<int16_t> AudioClip::Pcm16() const {
  std::vector<int16_t> pcm;
  pcm.reserve(samples.size());
  for (float sample : samples) {
    const float clamped = std::isnan(sample) ? 0.0f : Clamp(sample, -1.0f, 1.0f);
    pcm.push_back(static_cast<int16_t>(std::lround(clamped * 32767.0f)));
  }
  return pcm;
}

// A clip asset is written as its synthesis recipe and synthesised when the content is loaded:
// "AudioClip": {"gun_shot": {"waveform": "noise", "durationSeconds": 0.12}}.
KELVARRA_REGISTER_TYPE(AudioClip) {
  t.AssetName(&AudioClip::name);
  t.MadeFrom<SynthRecipe>(&Synthesize);
}

}  // namespace platform

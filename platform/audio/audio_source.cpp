/*
 * Play goes through PlayOneShot, so both share its conditions and volume scaling.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"

namespace platform {

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!Enabled() || !Object().ActiveInHierarchy()) return;
  // The product isn't clamped here but in Audio::Play: volume 0.8 with scale 2 gives 1.6, which is
  // played at 1.
  if (Audio* audio = GetEngine().FindService<Audio>()) audio->Play(oneShot, volume * volumeScale);
}

void AudioSource::Play() {
  if (clip) PlayOneShot(*clip);
}

KELVARRA_REGISTER_TYPE(AudioSource) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Operation("Play", &AudioSource::Play);
}

}  // namespace platform

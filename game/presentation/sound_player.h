#pragma once
// SoundPlayer: the scene's player of short effects, played on the level's sound cues
// (LevelEvents). All four effects share one window: at most one starts in any 0.1 s of game time;
// a request inside the window is dropped.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <vector>

namespace game {

class SoundPlayer : public platform::Behaviour {
 public:
  platform::Ref<platform::AudioSource> audioSource;
  // Gun-shot variants; one is picked at random per shot.
  std::vector<const platform::AudioClip*> GunShot;
  const platform::AudioClip* RocketLaunch = nullptr;
  const platform::AudioClip* HitSoundEffect = nullptr;
  const platform::AudioClip* ExplosionSound = nullptr;
  // Scaled seconds until the next effect may start; runs below zero while quiet.
  float Timer = 0.1f;

  void OnCreate() override;
  void OnFrame() override;

  void PlayGunShot();
  void PlayRocketLaunch();
  void PlayHitSound();
  void PlayExplosionSound();

 private:
  // Plays `clip` if the window is open, and closes it for 0.1 s.
  void Play(const platform::AudioClip* clip);
};

}  // namespace game

/*
 * Plays short effects in answer to the level's cues, with one Timer limiting them all. OnFrame
 * counts the timer down, and Play starts an effect only once it is below zero, then sets it back
 * to 0.1. Of several cues raised between two frames, only the first can therefore be heard,
 * whichever kind it is.
 */
#include "game/presentation/sound_player.h"

#include "game/common/level_events.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"

namespace game {

void SoundPlayer::OnCreate() {
  // The game raises its cues on the level; the player listens to them itself.
  LevelEvents& events = LevelEvents::Of(*this);
  Listen(events.OnGunShot(), [this] { PlayGunShot(); });
  Listen(events.OnRocketLaunch(), [this] { PlayRocketLaunch(); });
  Listen(events.OnShotHit(), [this] { PlayHitSound(); });
  Listen(events.OnExplosion(), [this] { PlayExplosionSound(); });
}

void SoundPlayer::OnFrame() {
  Timer -= DeltaTime();
}

void SoundPlayer::PlayGunShot() {
  // The variant is drawn only for a shot that plays, so a dropped request costs no random draw.
  if (Timer >= 0.0f || GunShot.empty()) return;
  // The size is passed as the upper bound, so the index is valid only because Range leaves that
  // bound out.
  Play(GunShot[GetEngine().GetRandom().Range(0, static_cast<int>(GunShot.size()))]);
}

void SoundPlayer::PlayRocketLaunch() {
  Play(RocketLaunch);
}

void SoundPlayer::PlayHitSound() {
  Play(HitSoundEffect);
}

void SoundPlayer::PlayExplosionSound() {
  Play(ExplosionSound);
}

void SoundPlayer::Play(const platform::AudioClip* clip) {
  if (Timer >= 0.0f) return;
  if (audioSource && clip) audioSource->PlayOneShot(*clip);
  // The window closes even when the source or the clip is missing, so a silent request still holds
  // back the next effect.
  Timer = 0.1f;
}

KELVARRA_REGISTER_TYPE(SoundPlayer) {
  t.Field("audioSource", &SoundPlayer::audioSource);
  t.Field("GunShot", &SoundPlayer::GunShot);
  // The index in the message counts from zero: an empty second entry is reported as GunShot[1].
  t.Check([](const SoundPlayer& player) -> std::optional<std::string> {
    if (player.GunShot.empty()) return "GunShot: needs at least one clip";
    for (size_t i = 0; i < player.GunShot.size(); ++i) {
      if (!player.GunShot[i]) return "GunShot[" + std::to_string(i) + "]: no clip named";
    }
    return std::nullopt;
  });
  t.Field("RocketLaunch", &SoundPlayer::RocketLaunch);
  t.Field("HitSoundEffect", &SoundPlayer::HitSoundEffect);
  t.Field("ExplosionSound", &SoundPlayer::ExplosionSound);
  t.Field("Timer", &SoundPlayer::Timer);
  t.Operation("PlayGunShot", &SoundPlayer::PlayGunShot);
  t.Operation("PlayRocketLaunch", &SoundPlayer::PlayRocketLaunch);
  t.Operation("PlayHitSound", &SoundPlayer::PlayHitSound);
  t.Operation("PlayExplosionSound", &SoundPlayer::PlayExplosionSound);
}

}  // namespace game

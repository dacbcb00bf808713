/*
 * Runs an enemy from its registration to its death. OnStart enrols it with the scene's
 * EnemyManager and subscribes to the level's failure, and OnFrame walks it forward. Damage goes
 * from TakeDamage through Kill to Death, which either pays coins and destroys the object, or, for
 * the boss, advances the stored progress and requests victory.
 */
#include "game/enemies/enemy.h"

#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "game/common/progress.h"
#include "game/common/wallet.h"
#include "game/common/wave_difficulty.h"
#include "game/enemies/enemy_manager.h"
#include "platform/content/type_registrar.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/services/haptics.h"

namespace game {

void Enemy::OnCreate() {
  events_ = &LevelEvents::Of(*this);
}

void Enemy::OnStart() {
  _EnemyManager = GetScene().Find<EnemyManager>();
  if (_EnemyManager) _EnemyManager->Register(*this);
  Listen(events_->OnFail(), [this] { OnPlayerFail(); });
  // The level may have been lost before this enemy subscribed; without this check it would walk
  // on.
  if (events_->Failed()) OnPlayerFail();
  if (EnemyAnimator) {
    EnemyAnimator->SetFloat("speed", 2.0f);
    if (IsBoss) EnemyAnimator->Play("WalkingBOSS");
  }
}

void Enemy::OnFrame() {
  if (EnemyTransform) EnemyTransform->Translate({0.0f, 0.0f, WalkSpeed * DeltaTime()});
}

void Enemy::OnDestroy() {
  if (_EnemyManager) _EnemyManager->Unregister(*this);
  OnDeath.RemoveAllListeners();
}

void Enemy::OnPlayerFail() {
  WalkSpeed = 0.0f;
  if (EnemyAnimator) EnemyAnimator->Play("EnemyVictory");
}

void Enemy::SetMaxHealth(int value) {
  Health = value;
  if (HealthBar) {
    HealthBar->SetMaxValue(static_cast<float>(value));
    HealthBar->SetValue(static_cast<float>(value));
  }
}

void Enemy::TakeDamage(int Damage) {
  // Two hits in one frame must not kill twice (paying twice, or winning a boss level twice).
  if (dead_) return;
  // Health 100 and a damage of 30 leave 70; a result of exactly 0 already kills.
  const int remaining = platform::SaturatingSub(Health, Damage);
  if (remaining > 0) {
    Health = remaining;
    if (HealthBar) HealthBar->SetValue(static_cast<float>(remaining));
    return;
  }
  Kill();
}

void Enemy::Kill() {
  // Set before anything else, because Death runs the OnDeath listeners and one of them may deal
  // damage to this enemy again.
  dead_ = true;
  if (HealthBar) HealthBar->SetValue(0.0f);
  events_->ReportTask(TaskType::KillEnemy);
  Death();
  // This matters most for the boss, whose object Death leaves in the scene.
  if (EnemyCollider) EnemyCollider->SetEnabled(false);
}

// A stored bonus of 5 pays 15; with nothing stored the reward is 10.
int32_t Enemy::KillReward() const {
  return platform::SaturatingAdd(Progress(*this).GetInt(keys::kBonusCoins, 0), 10);
}

void Enemy::Death() {
  OnDeath.Invoke();
  platform::PrefsStore& progress = Progress(*this);
  platform::Haptics& haptics = GetEngine().Service<platform::Haptics>();
  if (!IsBoss) {
    haptics.LightImpact();
    Wallet::Coins(*this).Add(KillReward());
    if (DeathEffect) {
      platform::SceneObject& effect =
          GetScene().Instantiate(*DeathEffect, Object().Position() + platform::kUp, {1, 0, 0, 0});
      GetScene().Destroy(effect, 1.0f);
    }
    GetScene().Destroy(Object());
    return;
  }
  // EnemySpawner turns a level into a boss level when this value is above 4, so 0 starts the count
  // towards the next boss again. The progress is written before victory is requested, so whatever
  // reacts to the request reads the new level.
  progress.SetInt(keys::kBossLevel, 0);
  progress.SetInt(keys::kCurrentLevel,
                  platform::SaturatingAdd(progress.GetInt(keys::kCurrentLevel, 1), 1));
  WaveDifficulty(progress).DoubleAfterBoss();
  platform::log::Info("boss defeated; CurrentLevel is now {}",
                      progress.GetInt(keys::kCurrentLevel, 1));
  events_->RequestVictory();
  if (EnemyAnimator) EnemyAnimator->Play("Death");
  WalkSpeed = 0.0f;
  // The boss's object is not destroyed here, so it has to leave the registry now or it would
  // remain the towers' target. The second call from OnDestroy then finds no entry and does
  // nothing.
  if (_EnemyManager) _EnemyManager->Unregister(*this);
  haptics.Success();
}

KELVARRA_REGISTER_TYPE(Enemy) {
  t.Field("Health", &Enemy::Health);
  t.Field("WalkSpeed", &Enemy::WalkSpeed);
  t.Field("HealthBar", &Enemy::HealthBar);
  t.Field("EnemyAnimator", &Enemy::EnemyAnimator);
  t.Field("EnemyTransform", &Enemy::EnemyTransform);
  t.Field("IsBoss", &Enemy::IsBoss);
  t.Field("DeathEffect", &Enemy::DeathEffect);
  t.Field("EnemyCollider", &Enemy::EnemyCollider);
  t.Field("OnDeath", &Enemy::OnDeath);
  t.Operation("SetMaxHealth", &Enemy::SetMaxHealth);
  t.Operation("TakeDamage", &Enemy::TakeDamage);
  t.Operation("Death", &Enemy::Death);
}

}  // namespace game

#pragma once
// Enemy: a walking target with a health bar. A normal enemy pays coins when it dies; the boss's
// death wins the level.

#include "game/enemies/damageable.h"
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/signal_list.h"
#include "platform/physics/collider.h"
#include "platform/ui/slider.h"

namespace game {

class EnemyManager;
class LevelEvents;

class Enemy : public platform::Behaviour, public IDamageable {
 public:
  // Current health; spawners set it through SetMaxHealth.
  int Health = 100;
  // Units per second along EnemyTransform's forward axis; 0 once the level is lost.
  float WalkSpeed = 0.0f;
  platform::Ref<platform::Slider> HealthBar;
  platform::Ref<platform::Animator> EnemyAnimator;
  // The transform that walking moves.
  platform::Ref<platform::SceneObject> EnemyTransform;
  bool IsBoss = false;
  // Shown where a normal enemy dies; removes itself after a second.
  const platform::ObjectTemplate* DeathEffect = nullptr;
  // Disabled at death, so later contacts and queries no longer find the enemy.
  platform::Ref<platform::Collider> EnemyCollider;
  platform::Ref<EnemyManager> _EnemyManager;
  platform::SignalList OnDeath;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void SetMaxHealth(int value);
  void TakeDamage(int Damage) override;
  void Death();
  // Whether the lethal hit has run; an enemy takes damage only while alive.
  bool Dead() const { return dead_; }
  // The coins a normal enemy's death pays now: 10 plus the stored per-kill bonus.
  int32_t KillReward() const;

 private:
  void OnPlayerFail();
  // The hit that took the last health: counts the kill, then dies. Kept out of TakeDamage, whose
  // every other hit only lowers the health.
  void Kill();

  bool dead_ = false;
  LevelEvents* events_ = nullptr;  // the scene's, which outlives the enemy
};

}  // namespace game

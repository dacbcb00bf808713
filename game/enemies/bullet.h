#pragma once
// Bullet: the behaviour of every projectile. Bullets damage the one damageable they touch;
// rockets explode on touching one and damage every damageable within their radius.

#include "game/enemies/bullet_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"

#include <cstdint>

namespace game {

class LevelEvents;

class Bullet : public platform::Behaviour {
 public:
  // Units per second along BulletTransform's forward axis.
  float BulletSpeed = 20.0f;
  int BulletDamage = 0;
  int RocketDamage = 0;
  float RocketExplosionRadius = 2.0f;
  BulletType _BulletType = BulletType::Bullet;
  // Shown where a bullet hits / a rocket explodes; each removes itself after a second.
  const platform::ObjectTemplate* SpawnOnHit = nullptr;
  const platform::ObjectTemplate* RocketExplosionEffect = nullptr;
  // The transform that the flight moves.
  platform::Ref<platform::SceneObject> BulletTransform;
  // Follows the object's active flag: in flight while active, spent while not.
  bool isActive = true;
  // Invoked after each bullet hit; holds the sound player's hit sound.
  platform::Callback<> OnHit;

  void OnCreate() override;
  void OnFrame() override;
  void OnActivate() override { isActive = true; }
  void OnDeactivate() override { isActive = false; }
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  LevelEvents* events_ = nullptr;  // the scene's, which outlives the projectile
  void AreaDamage(float radius, int damage);
  void ShowEffect(const platform::ObjectTemplate* effect, platform::Vec3 position);
};

}  // namespace game

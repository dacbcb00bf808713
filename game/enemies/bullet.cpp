/*
 * Carries a projectile from launch to its first damaging contact. OnFrame moves it, OnTriggerEnter
 * settles the hit, and deactivating the object ends the flight: isActive drops with it, which is
 * how BulletPool recognises a projectile it can hand out again.
 */
#include "game/enemies/bullet.h"

#include "game/common/level_events.h"
#include "game/enemies/damageable.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void Bullet::OnCreate() {
  isActive = Object().ActiveInHierarchy();
  events_ = &LevelEvents::Of(*this);
}

void Bullet::OnFrame() {
  if (_BulletType == BulletType::Laser || !BulletTransform) return;
  // Scaled by the frame time, so a speed of 20 covers 0.4 units in a 0.02 s frame.
  BulletTransform->Translate({0.0f, 0.0f, BulletSpeed * DeltaTime()});
}

void Bullet::OnTriggerEnter(platform::Collider& other) {
  if (!isActive) return;  // spent earlier in this same physics step
  IDamageable* target = DamageableOn(other.Object());
  if (!target) return;  // towers, other projectiles and scenery are passed through
  // A rocket gives the touched target no direct damage: the target is hurt only as part of the
  // blast. This path also skips the shot-hit event and OnHit.
  if (_BulletType == BulletType::Rocket) {
    ShowEffect(RocketExplosionEffect, Object().Position());
    AreaDamage(RocketExplosionRadius, RocketDamage);
    return;
  }
  target->TakeDamage(BulletDamage);
  ShowEffect(SpawnOnHit, BulletTransform ? BulletTransform->Position() : Object().Position());
  events_->AnnounceShotHit();
  OnHit.Invoke();
  // Clears isActive through OnDeactivate, so one bullet cannot hurt a second target.
  Object().SetActive(false);
}

void Bullet::AreaDamage(float radius, int damage) {
  DamageInSphere(GetScene(), Object().Position(), radius, damage);
  Object().SetActive(false);
}

void Bullet::ShowEffect(const platform::ObjectTemplate* effect, platform::Vec3 position) {
  if (!effect) return;
  GetScene().Destroy(GetScene().Instantiate(*effect, position, {1, 0, 0, 0}), 1.0f);
}

KELVARRA_REGISTER_TYPE(Bullet) {
  t.Field("BulletSpeed", &Bullet::BulletSpeed);
  t.Field("BulletDamage", &Bullet::BulletDamage);
  t.Field("RocketDamage", &Bullet::RocketDamage);
  t.Field("RocketExplosionRadius", &Bullet::RocketExplosionRadius);
  t.Field("_BulletType", &Bullet::_BulletType);
  t.Field("SpawnOnHit", &Bullet::SpawnOnHit);
  t.Field("RocketExplosionEffect", &Bullet::RocketExplosionEffect);
  t.Field("BulletTransform", &Bullet::BulletTransform);
  t.Field("isActive", &Bullet::isActive);
}

}  // namespace game

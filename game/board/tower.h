#pragma once
// Tower: one gun on the board, the child of a platform. It takes its interval and damage from
// its level's stats plus the shop's upgrades, turns its top towards the common target and fires
// from fixed muzzle points at a fixed interval, with a recoil.

#include "game/board/tower_attack_type.h"
#include "game/board/tower_stats.h"
#include "game/enemies/bullet_type.h"
#include "platform/anim/anim_curve.h"
#include "platform/core/behaviour.h"
#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/signal_list.h"
#include "platform/ui/text.h"

#include <cstdint>

namespace game {

class BulletPool;
class EnemyManager;
class Platform;
class TowerManager;

class Tower : public ::platform::Behaviour {
 public:
  // The tower's level, 1 upward.
  int TowerLevel = 1;
  // Seconds between shots, from the stats; never below 0.1.
  float AttackSpeed = 1.0f;
  int BulletDamage = 0;
  int RocketDamage = 0;
  // The last aim point.
  ::platform::Vec3 EnemyPosition{0.0f};
  TowerAttackType _TowerAttackType = TowerAttackType::SingleBullet;
  // What a merge of two towers of this level produces.
  const ::platform::ObjectTemplate* NextTower = nullptr;
  // The turning top; its first child is the gun head thrown off when the level is lost.
  ::platform::Ref<::platform::SceneObject> MainTower;
  const ::platform::ObjectTemplate* SpawnEffect = nullptr;
  ::platform::Ref<::platform::SceneObject> SpawnEffectPossition;
  const ::platform::ObjectTemplate* Bullet = nullptr;
  const ::platform::ObjectTemplate* Rocket = nullptr;
  ::platform::Ref<::platform::SceneObject> BulletSpawnPosition1;
  ::platform::Ref<::platform::SceneObject> BulletSpawnPosition2;
  ::platform::Ref<::platform::SceneObject> RocketSpawnPosition1;
  ::platform::Ref<::platform::SceneObject> RocketSpawnPosition2;
  ::platform::Ref<BulletPool> _BulletPool;
  ::platform::Ref<TowerManager> _TowerManager;
  ::platform::Ref<EnemyManager> _EnemyManager;
  // Highlight on and off; designers bind the visuals.
  ::platform::SignalList OnSelect;
  ::platform::SignalList OnDeselect;
  ::platform::Ref<::platform::Text> TowerLevelText;
  // The tower's unique number; a newer tower has a higher one.
  int Index = 0;
  const TowerStats* towerStats = nullptr;
  // What one shot does: the sound operations, then the firing operation.
  ::platform::Callback<> Fire;
  // The platform this tower stands on. (The member shadows the engine's namespace inside Tower,
  // hence ::platform throughout.)
  ::platform::Ref<Platform> platform;
  // Set when the level is lost; stops aiming and firing.
  bool Fail = false;
  // Scaled seconds accumulated towards the next shot.
  float Timer = 0.0f;
  ::platform::RoutineHandle RecoilAnimation;
  const ::platform::AnimCurve* BounceCurve = nullptr;
  const ::platform::AnimCurve* BouncePlace = nullptr;
  const ::platform::AnimCurve* GunRecoilCurve = nullptr;
  ::platform::RoutineHandle BounceplaceAnimation;
  // The part that recoils, between its two local positions.
  ::platform::Ref<::platform::SceneObject> Gun;
  ::platform::Vec3 GunStartPosition{0.0f};
  ::platform::Vec3 GunRecoilPosition{0.0f};

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  // The hop played when the tower is put on a platform.
  void SatartAnimationBounce();
  // Gives the platform under the tower its empty colour.
  void ResetPlatformColor();
  // The level is lost: throws the gun head off.
  void OnFail();

  // The world height the top aims at for an attack type.
  static float AimHeight(TowerAttackType type);

 private:
  void OnUpgrade();
  void OnSelection() {}
  void FireOneBullet();
  void FireTwoBullet();
  void FireRocket();
  void FireRocketPlusBullet();
  void FireBullet(::platform::SceneObject* positionToStawn, BulletType bulletType);

  ::platform::Routine SpawnAnimation(::platform::Vec3 origin, ::platform::Vec3 target,
                                     float duration);
  ::platform::Routine PlaceAnimator(::platform::Vec3 origin, ::platform::Vec3 target,
                                    float duration);
  ::platform::Routine RecoilGunAnimation(::platform::Ref<::platform::SceneObject> gun,
                                         ::platform::Vec3 localOrigin, ::platform::Vec3 localTarget,
                                         float duration);
};

}  // namespace game

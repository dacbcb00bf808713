#pragma once
// Tower: one gun on the board, the child of a platform. It takes its interval and damage from
// its level's stats plus the shop's upgrades, turns its top towards the common target and fires
// from fixed muzzle points at a fixed interval, with a recoil.

#include "game/board/tower_attack_type.h"
#include "game/common/tower_stats.h"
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

// The engine's namespace under a short name: inside Tower the field `platform` hides it.
namespace pf = ::platform;

class BulletPool;
class EnemyManager;
class Platform;
class TowerManager;

class Tower : public pf::Behaviour {
 public:
  // The tower's level, 1 upward.
  int TowerLevel = 1;
  // Seconds between shots, from the stats; never below 0.1.
  float AttackSpeed = 1.0f;
  int BulletDamage = 0;
  int RocketDamage = 0;
  // The last aim point.
  pf::Vec3 EnemyPosition{0.0f};
  TowerAttackType _TowerAttackType = TowerAttackType::SingleBullet;
  // What a merge of two towers of this level produces.
  const pf::ObjectTemplate* NextTower = nullptr;
  // The turning top; its first child is the gun head thrown off when the level is lost.
  pf::Ref<pf::SceneObject> MainTower;
  const pf::ObjectTemplate* SpawnEffect = nullptr;
  pf::Ref<pf::SceneObject> SpawnEffectPossition;
  const pf::ObjectTemplate* Bullet = nullptr;
  const pf::ObjectTemplate* Rocket = nullptr;
  pf::Ref<pf::SceneObject> BulletSpawnPosition1;
  pf::Ref<pf::SceneObject> BulletSpawnPosition2;
  pf::Ref<pf::SceneObject> RocketSpawnPosition1;
  pf::Ref<pf::SceneObject> RocketSpawnPosition2;
  pf::Ref<BulletPool> _BulletPool;
  pf::Ref<TowerManager> _TowerManager;
  pf::Ref<EnemyManager> _EnemyManager;
  // Highlight on and off; designers bind the visuals.
  pf::SignalList OnSelect;
  pf::SignalList OnDeselect;
  pf::Ref<pf::Text> TowerLevelText;
  // The tower's unique number; a newer tower has a higher one.
  int Index = 0;
  const TowerStats* towerStats = nullptr;
  // What one shot does: the sound operations, then the firing operation.
  pf::Callback<> Fire;
  // The platform this tower stands on.
  pf::Ref<Platform> platform;
  // Set when the level is lost; stops aiming and firing.
  bool Fail = false;
  // Scaled seconds accumulated towards the next shot.
  float Timer = 0.0f;
  pf::RoutineHandle RecoilAnimation;
  const pf::AnimCurve* BounceCurve = nullptr;
  const pf::AnimCurve* BouncePlace = nullptr;
  const pf::AnimCurve* GunRecoilCurve = nullptr;
  pf::RoutineHandle BounceplaceAnimation;
  // The part that recoils, between its two local positions.
  pf::Ref<pf::SceneObject> Gun;
  pf::Vec3 GunStartPosition{0.0f};
  pf::Vec3 GunRecoilPosition{0.0f};

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Another tower of this tower's level: the one a tap or a drop may merge it with.
  bool SameLevelAs(const Tower& other) const {
    return other.Index != Index && other.TowerLevel == TowerLevel;
  }
  // Whether this tower merges with `other`: another tower of its level still on the board, and a
  // level above theirs. Taps, drags, the double tap and the bots all ask this.
  bool CanMergeWith(const Tower& other) const;
  // The merge: `partner` is destroyed and this tower is raised to the next level in its place.
  // False, changing nothing, when the two cannot merge.
  bool Merge(Tower& partner);
  // The merge result: the next-level tower on this tower's platform, which this tower then
  // leaves. Called after the partner has been destroyed; the highest level changes nothing.
  void TowerLevelUP();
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
  void FireBullet(pf::SceneObject* positionToStawn, BulletType bulletType);

  pf::Routine SpawnAnimation(pf::Vec3 origin, pf::Vec3 target, float duration);
  pf::Routine PlaceAnimator(pf::Vec3 origin, pf::Vec3 target, float duration);
  pf::Routine RecoilGunAnimation(pf::Ref<pf::SceneObject> gun, pf::Vec3 localOrigin,
                                 pf::Vec3 localTarget, float duration);
};

}  // namespace game

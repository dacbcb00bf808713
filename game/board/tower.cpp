/*
 * Runs one tower from its spawn to its replacement by the next level. OnCreate numbers it and
 * connects the Fire signal to the cues and shots of its attack type; OnStart fills its projectile
 * pool and enters it in the manager's list. OnFrame then aims at the nearest enemy and invokes
 * Fire whenever the reload time has passed, and the listeners take projectiles from the pool.
 * Merging destroys the partner and puts a new tower in this one's place, and OnDestroy undoes the
 * entry in the list and the platform's colour.
 */
#include "game/board/tower.h"

#include "game/board/platform.h"
#include "game/board/save_system.h"
#include "game/board/tower_manager.h"
#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "game/common/progress.h"
#include "game/enemies/bullet.h"
#include "game/enemies/bullet_pool.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_manager.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/services/haptics.h"

#include <algorithm>
#include <functional>

namespace game {

namespace {

using pf::Vec3;

// The scheme the three animations share: one second of accumulated time, applying
// origin + (target - origin) * curve(t) each frame with t = elapsed / duration clamped to 0..1.
// The curve's value is not clamped, so it may overshoot.
pf::Routine Animate(const pf::AnimCurve* curve, Vec3 origin, Vec3 target, float duration,
                    std::function<void(Vec3)> apply, const pf::Clock& clock) {
  // The loop runs for a full second whatever the duration: with 0.5 the curve's end is reached
  // halfway and then applied again each frame until the second is over. The part comes to rest
  // where the curve ends, back at the origin for a final value of 0 and at the target for 1.
  float elapsed = 0.0f;
  for (;;) {
    elapsed += clock.DeltaTime();
    // A duration of zero or less jumps straight to the end of the curve instead of dividing by it.
    const float t = pf::Clamp(duration > 0.0f ? elapsed / duration : 1.0f, 0.0f, 1.0f);
    const float v = curve ? curve->Evaluate(t) : t;
    apply(origin + (target - origin) * v);
    if (elapsed >= 1.0f) co_return;
    co_await pf::NextFrame();
  }
}

}  // namespace

// This height replaces the enemy's own when aiming. An enemy at (3, 0.7, 5) is aimed at as (3, 1,
// 5) by a bullet tower and as (3, 0, 5) by one with rockets.
float Tower::AimHeight(TowerAttackType type) {
  return type == TowerAttackType::Rocket || type == TowerAttackType::RockerPlusBullet ? 0.0f : 1.0f;
}

void Tower::OnCreate() {
  pf::PrefsStore& progress = Progress(*this);
  // The counter lives in the progress store, so with 41 stored this tower becomes 42, and the
  // first tower ever gets 1. PlayerSelection compares these numbers to recognise a second tap on
  // the same tower.
  progress.SetInt(keys::kTowerIndex, pf::SaturatingAdd(progress.GetInt(keys::kTowerIndex, 0), 1));
  Index = progress.GetInt(keys::kTowerIndex, 0);
  Listen(OnSelect, [this] { OnSelection(); });
  // The level outlives its towers, so the cues may hold it.
  LevelEvents& events = LevelEvents::Of(*this);
  const auto PlayGunShot = [&events] { events.AnnounceGunShot(); };
  const auto PlayRocketLaunch = [&events] { events.AnnounceRocketLaunch(); };
  // The cues are per shot, not per projectile: a double bullet announces one gun shot, while the
  // mixed type announces a gun shot and a rocket launch. A laser tower gets no listener here, so
  // its Fire launches nothing.
  switch (_TowerAttackType) {
    case TowerAttackType::SingleBullet:
      Listen(Fire, PlayGunShot);
      Listen(Fire, [this] { FireOneBullet(); });
      break;
    case TowerAttackType::DoubleBullet:
      Listen(Fire, PlayGunShot);
      Listen(Fire, [this] { FireTwoBullet(); });
      break;
    case TowerAttackType::Rocket:
      Listen(Fire, PlayRocketLaunch);
      Listen(Fire, [this] { FireRocket(); });
      break;
    case TowerAttackType::RockerPlusBullet:
      Listen(Fire, PlayGunShot);
      Listen(Fire, PlayRocketLaunch);
      Listen(Fire, [this] { FireRocketPlusBullet(); });
      break;
    case TowerAttackType::Laser:
      break;
  }
  if (towerStats) OnUpgrade();
}

// Works from the base stats each time, so repeated upgrade events don't add up. A reload time of
// 1.0 with 0.25 stored gives 0.75, and damage 10 with a plus of 3 gives 13.
void Tower::OnUpgrade() {
  if (!towerStats) return;
  pf::PrefsStore& progress = Progress(*this);
  AttackSpeed = towerStats->ReloadTime - progress.GetFloat(keys::kTowerReloadTime, 0.0f);
  const int plus = progress.GetInt(keys::kTowerDamagePlus, 0);
  BulletDamage = pf::SaturatingAdd(towerStats->BulletDamage, plus);
  RocketDamage = pf::SaturatingAdd(towerStats->RocketDamage, plus);
  // AttackSpeed is the number of seconds between shots, so smaller is faster; the floor keeps a
  // large stored reduction from bringing it to zero or below.
  if (AttackSpeed <= 0.1f) AttackSpeed = 0.1f;
}

void Tower::OnStart() {
  pf::Scene& scene = GetScene();
  _TowerManager = scene.Find<TowerManager>();
  _EnemyManager = scene.Find<EnemyManager>();

  BulletPool& pool = Object().Add<BulletPool>();
  _BulletPool = &pool;
  // The templates have to be in the pool before FillPool, which has nothing else to build
  // projectiles from.
  pool.Bullet = Bullet;
  pool.Rocket = Rocket;
  pool.FillPool();

  if (_TowerManager) _TowerManager->Towers.push_back(this);
  platform = Object().GetInParent<Platform>();
  if (platform) platform->ChangeColor(TowerLevel);
  // The full scale is read here, before the animation's first step shrinks the tower, and becomes
  // the size it grows to.
  StartRoutine(SpawnAnimation({0.0f, 0.0f, 0.0f}, Object().LocalScale(), 0.5f));

  LevelEvents& events = LevelEvents::Of(*this);
  Listen(events.OnFail(), [this] { OnFail(); });
  Listen(events.OnUpgrade(), [this] { OnUpgrade(); });
}

void Tower::OnFrame() {
  Enemy* target = _EnemyManager ? _EnemyManager->NearestEnemy.Get() : nullptr;
  // Returning here leaves Timer as it is, so waiting doesn't reload the tower. With AttackSpeed 1
  // and Timer at 0.8 when the enemies run out, the next shot comes 0.2 seconds after a new target
  // appears.
  if (!_EnemyManager || _EnemyManager->Enemies.empty() || Fail || !target ||
      target->Object().Destroying()) {
    return;
  }
  const Vec3 p = target->Object().Position();
  EnemyPosition = {p.x, AimHeight(_TowerAttackType), p.z};
  if (MainTower) MainTower->LookAt(EnemyPosition, pf::kUp);

  Timer += DeltaTime();
  if (Timer >= AttackSpeed) {
    Fire.Invoke();
    // A recoil routine runs for a second, but shots can come every 0.1 seconds. Without the stop,
    // several routines would write the gun's position in the same frame.
    RecoilAnimation.Stop();
    RecoilAnimation =
        StartRoutine(RecoilGunAnimation(Gun, GunStartPosition, GunRecoilPosition, 0.5f));
    // Resets to zero rather than subtracting AttackSpeed, so time beyond the threshold is dropped
    // and a long frame fires one shot, not several.
    Timer = 0.0f;
  }
}

void Tower::FireOneBullet() {
  FireBullet(BulletSpawnPosition1.Get(), BulletType::Bullet);
}

void Tower::FireTwoBullet() {
  FireBullet(BulletSpawnPosition1.Get(), BulletType::Bullet);
  FireBullet(BulletSpawnPosition2.Get(), BulletType::Bullet);
}

void Tower::FireRocket() {
  FireBullet(RocketSpawnPosition1.Get(), BulletType::Rocket);
  FireBullet(RocketSpawnPosition2.Get(), BulletType::Rocket);
}

void Tower::FireRocketPlusBullet() {
  FireRocket();
  FireBullet(BulletSpawnPosition1.Get(), BulletType::Bullet);
}

// Damage is written at each shot, so a projectile carries the tower's value at the moment of
// firing. When the pool is absent or gives nothing, the shot is dropped, though the cue and the
// reload have already happened.
void Tower::FireBullet(pf::SceneObject* positionToStawn, BulletType bulletType) {
  if (!_BulletPool) return;
  game::Bullet* projectile = nullptr;
  if (bulletType == BulletType::Rocket) {
    projectile = _BulletPool->GetRocket();
    if (projectile) projectile->RocketDamage = RocketDamage;
  } else {
    projectile = _BulletPool->GetBullet();
    if (projectile) projectile->BulletDamage = BulletDamage;
  }
  if (!projectile) return;
  pf::SceneObject& object = projectile->Object();
  // A spawn point that isn't set falls back to the tower's own position and rotation.
  const pf::SceneObject& muzzle = positionToStawn ? *positionToStawn : Object();
  object.SetPosition(muzzle.Position());
  object.SetRotation(muzzle.Rotation());
  // Activated last, so the projectile never becomes active with an old position or damage.
  object.SetActive(true);
}

bool Tower::CanMergeWith(const Tower& other) const {
  // A tower whose destruction is pending has already left the board.
  return NextTower && SameLevelAs(other) && !other.Object().Destroying();
}

// This tower is the one that gets raised, and a refusal changes nothing. The partner is destroyed
// first because TowerLevelUP saves the board, and a tower already marked for destruction no longer
// counts there.
bool Tower::Merge(Tower& partner) {
  if (!CanMergeWith(partner)) return false;
  GetScene().Destroy(partner.Object());
  TowerLevelUP();
  return true;
}

// Raises the tower without asking for a partner; Merge is what consumes one. At the highest level,
// where NextTower is null, nothing happens.
void Tower::TowerLevelUP() {
  if (!NextTower) return;
  LevelEvents::Of(*this).ReportTask(TaskType::UpgradeTower);
  pf::Scene& scene = GetScene();
  pf::SceneObject& object = Object();
  // Needs the old tower still attached, because its parent is the platform the new tower goes
  // under. For the save, that platform must then be back to two children, its content and one
  // tower: with three it would be written as empty.
  scene.Instantiate(*NextTower, object.Position(), object.Rotation(), object.Parent());
  if (SpawnEffect && SpawnEffectPossition) {
    scene.Instantiate(*SpawnEffect, SpawnEffectPossition->Position(), {1.0f, 0.0f, 0.0f, 0.0f});
  }
  // Detached first, so that neither the save below nor this tower's destruction counts it on
  // the platform, and its destruction leaves the platform's colour to the new tower.
  object.Detach();
  if (SaveSystem::instance) SaveSystem::instance->SaveData();
  GetEngine().Service<pf::Haptics>().LightImpact();
  scene.Destroy(object);
}

// Looks the platform up again because a move re-parents the tower without updating this field. A
// detached tower finds none and leaves every colour alone.
void Tower::ResetPlatformColor() {
  platform = Object().GetInParent<Platform>();
  if (platform) platform->ChangeColor(0);
}

void Tower::SatartAnimationBounce() {
  BounceplaceAnimation.Stop();
  if (!MainTower) return;
  const Vec3 o = MainTower->LocalPosition();
  // The head moves between its current local position and one unit above it, so a curve value of
  // 0.5 lifts it by half a unit.
  BounceplaceAnimation = StartRoutine(PlaceAnimator(o, o + Vec3(0.0f, 1.0f, 0.0f), 0.3f));
}

// Fail stops OnFrame from aiming and firing. The first child of MainTower is then cut loose and
// given a body, so that physics can throw it off the tower.
void Tower::OnFail() {
  Fail = true;
  pf::SceneObject* head = MainTower ? MainTower->Child(0) : nullptr;
  if (!head) return;
  head->Detach();
  head->Add<pf::SphereCollider>();
  auto& body = head->Add<pf::RigidBody>();
  pf::Random& random = GetEngine().GetRandom();
  const float rx = random.Range(-1.1f, 1.1f);
  const float rz = random.Range(-1.1f, 1.1f);
  const int a = random.Range(0, 500);
  const int b = random.Range(0, 500);
  const int c = random.Range(0, 500);
  // The upward push is fixed and the sideways ones vary within 550 either way: an rx of 0.4 gives
  // 200.
  body.AddForce({rx * 500.0f, 500.0f, rz * 500.0f});
  body.AddTorque({static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)});
}

void Tower::OnDestroy() {
  if (_TowerManager) {
    auto& towers = _TowerManager->Towers;
    towers.erase(std::remove(towers.begin(), towers.end(), pf::Ref<Tower>(this)), towers.end());
  }
  // A merged partner is still under its platform here, so that platform returns to the empty
  // colour. A tower replaced by TowerLevelUP is already detached and changes nothing.
  ResetPlatformColor();
}

pf::Routine Tower::SpawnAnimation(Vec3 origin, Vec3 target, float duration) {
  co_await Animate(
      BounceCurve, origin, target, duration, [this](Vec3 v) { Object().SetLocalScale(v); },
      GetEngine().GetClock());
}

pf::Routine Tower::PlaceAnimator(Vec3 origin, Vec3 target, float duration) {
  co_await Animate(
      BouncePlace, origin, target, duration,
      [this](Vec3 v) {
        if (MainTower) MainTower->SetLocalPosition(v);
      },
      GetEngine().GetClock());
}

// The gun is held as a Ref and tested on each step, so the routine does nothing once the gun is
// gone.
pf::Routine Tower::RecoilGunAnimation(pf::Ref<pf::SceneObject> gun, Vec3 localOrigin,
                                      Vec3 localTarget, float duration) {
  co_await Animate(
      GunRecoilCurve, localOrigin, localTarget, duration,
      [gun](Vec3 v) {
        if (gun) gun->SetLocalPosition(v);
      },
      GetEngine().GetClock());
}

KELVARRA_REGISTER_TYPE(Tower) {
  t.Field("TowerLevel", &Tower::TowerLevel);
  t.Field("AttackSpeed", &Tower::AttackSpeed);
  t.Field("BulletDamage", &Tower::BulletDamage);
  t.Field("RocketDamage", &Tower::RocketDamage);
  t.Field("EnemyPosition", &Tower::EnemyPosition);
  t.Field("_TowerAttackType", &Tower::_TowerAttackType);
  t.Field("NextTower", &Tower::NextTower);
  t.Field("MainTower", &Tower::MainTower);
  t.Field("SpawnEffect", &Tower::SpawnEffect);
  t.Field("SpawnEffectPossition", &Tower::SpawnEffectPossition);
  t.Field("Bullet", &Tower::Bullet);
  t.Field("Rocket", &Tower::Rocket);
  t.Field("BulletSpawnPosition1", &Tower::BulletSpawnPosition1);
  t.Field("BulletSpawnPosition2", &Tower::BulletSpawnPosition2);
  t.Field("RocketSpawnPosition1", &Tower::RocketSpawnPosition1);
  t.Field("RocketSpawnPosition2", &Tower::RocketSpawnPosition2);
  t.Field("_BulletPool", &Tower::_BulletPool);
  t.Field("_TowerManager", &Tower::_TowerManager);
  t.Field("OnSelect", &Tower::OnSelect);
  t.Field("OnDeselect", &Tower::OnDeselect);
  t.Field("TowerLevelText", &Tower::TowerLevelText);
  t.Field("Index", &Tower::Index);
  t.Field("towerStats", &Tower::towerStats);
  // Without stats OnUpgrade returns early, leaving damage and reload time at whatever the fields
  // held.
  t.Check([](const Tower& tower) -> std::optional<std::string> {
    if (!tower.towerStats) return "towerStats: needs the stats of the tower's level";
    return std::nullopt;
  });
  // Without its projectile a tower would fire nothing while its pool grew at every shot.
  t.Check([](const Tower& tower) -> std::optional<std::string> {
    // A laser tower needs neither template, so it passes. It would be named by the last branch
    // below, but neither message is built for it.
    const TowerAttackType type = tower._TowerAttackType;
    const bool bullets = type == TowerAttackType::SingleBullet ||
                         type == TowerAttackType::DoubleBullet ||
                         type == TowerAttackType::RockerPlusBullet;
    const bool rockets =
        type == TowerAttackType::Rocket || type == TowerAttackType::RockerPlusBullet;
    const char* name = type == TowerAttackType::SingleBullet   ? "SingleBullet"
                       : type == TowerAttackType::DoubleBullet ? "DoubleBullet"
                       : type == TowerAttackType::Rocket       ? "Rocket"
                                                               : "RockerPlusBullet";
    // Only the first gap is reported: a mixed tower lacking both templates hears about the bullet,
    // and about the rocket once the bullet is set.
    if (bullets && !tower.Bullet) {
      return std::string("Bullet: a ") + name + " tower needs a bullet template";
    }
    if (rockets && !tower.Rocket) {
      return std::string("Rocket: a ") + name + " tower needs a rocket template";
    }
    return std::nullopt;
  });
  t.Field("platform", &Tower::platform);
  t.Field("BounceCurve", &Tower::BounceCurve);
  t.Field("BouncePlace", &Tower::BouncePlace);
  t.Field("GunRecoilCurve", &Tower::GunRecoilCurve);
  t.Field("Gun", &Tower::Gun);
  t.Field("GunStartPosition", &Tower::GunStartPosition);
  t.Field("GunRecoilPosition", &Tower::GunRecoilPosition);
  t.Operation("TowerLevelUP", &Tower::TowerLevelUP);
  t.Operation("SatartAnimationBounce", &Tower::SatartAnimationBounce);
  t.Operation("ResetPlatformColor", &Tower::ResetPlatformColor);
  t.Operation("OnFail", &Tower::OnFail);
}

}  // namespace game

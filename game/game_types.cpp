/*
 * Gathers the registration functions of the game's types in one list and runs them on one
 * registry, so that content can name the types. Each name appears twice, first declared and then
 * called; the declarations let this code call functions defined in other sources without including
 * the headers of their types. A new type needs its registration beside it and both entries here,
 * since a declaration alone registers nothing.
 */
#include "game/game_types.h"

#include "platform/content/type_registrar.h"

namespace game {

// Each defined beside its type by KELVARRA_REGISTER_TYPE or KELVARRA_REGISTER_ENUM.
KELVARRA_DECLARE_REGISTRATION(SoundPlayer);
KELVARRA_DECLARE_REGISTRATION(HitFeedback);
KELVARRA_DECLARE_REGISTRATION(MuzzleFlash);
// Enumerations stand in the same list as classes: both macros yield a function that is declared
// and called in the same form, so Currency looks no different from its neighbours.
KELVARRA_DECLARE_REGISTRATION(Currency);
KELVARRA_DECLARE_REGISTRATION(WalletPulse);
KELVARRA_DECLARE_REGISTRATION(TowerManager);
KELVARRA_DECLARE_REGISTRATION(Place);
KELVARRA_DECLARE_REGISTRATION(PlatformsData);
KELVARRA_DECLARE_REGISTRATION(SaveSystem);
KELVARRA_DECLARE_REGISTRATION(PlayerSelection);
KELVARRA_DECLARE_REGISTRATION(Platform);
KELVARRA_DECLARE_REGISTRATION(TowerAttackType);
KELVARRA_DECLARE_REGISTRATION(TowerStats);
KELVARRA_DECLARE_REGISTRATION(Tower);
KELVARRA_DECLARE_REGISTRATION(UI);
KELVARRA_DECLARE_REGISTRATION(GameStart);
KELVARRA_DECLARE_REGISTRATION(GameSpeed);
KELVARRA_DECLARE_REGISTRATION(Levels);
KELVARRA_DECLARE_REGISTRATION(Level);
// A type of its own, apart from the operation "LoadGame" that Tutorial registers.
KELVARRA_DECLARE_REGISTRATION(LoadGame);
KELVARRA_DECLARE_REGISTRATION(TaskType);
KELVARRA_DECLARE_REGISTRATION(Task);
KELVARRA_DECLARE_REGISTRATION(Tasks);
KELVARRA_DECLARE_REGISTRATION(Upgrades);
KELVARRA_DECLARE_REGISTRATION(SkillType);
KELVARRA_DECLARE_REGISTRATION(Skills);
KELVARRA_DECLARE_REGISTRATION(ChosenSkillMark);
KELVARRA_DECLARE_REGISTRATION(Mine);
KELVARRA_DECLARE_REGISTRATION(AirBomb);
KELVARRA_DECLARE_REGISTRATION(Frame);
KELVARRA_DECLARE_REGISTRATION(Spikes);
KELVARRA_DECLARE_REGISTRATION(Acid);
KELVARRA_DECLARE_REGISTRATION(Saw);
KELVARRA_DECLARE_REGISTRATION(BladeSpin);
KELVARRA_DECLARE_REGISTRATION(BulletType);
KELVARRA_DECLARE_REGISTRATION(Bullet);
KELVARRA_DECLARE_REGISTRATION(Wall);
KELVARRA_DECLARE_REGISTRATION(EnemyManager);
KELVARRA_DECLARE_REGISTRATION(EnemySpawner);
KELVARRA_DECLARE_REGISTRATION(Enemy);
// A type too, not to be confused with the operation "Fail" registered by UI.
KELVARRA_DECLARE_REGISTRATION(Fail);
KELVARRA_DECLARE_REGISTRATION(BulletPool);
KELVARRA_DECLARE_REGISTRATION(Tutorial);
KELVARRA_DECLARE_REGISTRATION(SpawnEnemy);
KELVARRA_DECLARE_REGISTRATION(BonusCoins);
KELVARRA_DECLARE_REGISTRATION(UI_RandomForce);
KELVARRA_DECLARE_REGISTRATION(DragHint);
KELVARRA_DECLARE_REGISTRATION(TowersOwned);
KELVARRA_DECLARE_REGISTRATION(CameraBillboard);
KELVARRA_DECLARE_REGISTRATION(RotateObject);
KELVARRA_DECLARE_REGISTRATION(Player);
KELVARRA_DECLARE_REGISTRATION(_GA_);
KELVARRA_DECLARE_REGISTRATION(_TJ_);

// The calls are written out by name, which ties each registration into the program: a missing
// definition fails at link time instead of leaving a type silently unknown.
void RegisterGameTypes(platform::TypeRegistry& types) {
  KelvarraRegisterSoundPlayer(types);
  KelvarraRegisterHitFeedback(types);
  KelvarraRegisterMuzzleFlash(types);
  KelvarraRegisterCurrency(types);
  KelvarraRegisterWalletPulse(types);
  KelvarraRegisterTowerManager(types);
  KelvarraRegisterPlace(types);
  KelvarraRegisterPlatformsData(types);
  KelvarraRegisterSaveSystem(types);
  KelvarraRegisterPlayerSelection(types);
  KelvarraRegisterPlatform(types);
  KelvarraRegisterTowerAttackType(types);
  KelvarraRegisterTowerStats(types);
  KelvarraRegisterTower(types);
  // UI has a field that refers to Tasks, which follows further down the list.
  KelvarraRegisterUI(types);
  KelvarraRegisterGameStart(types);
  KelvarraRegisterGameSpeed(types);
  KelvarraRegisterLevels(types);
  KelvarraRegisterLevel(types);
  KelvarraRegisterLoadGame(types);
  // TaskType comes just ahead of Task, whose taskType field holds one of its values.
  KelvarraRegisterTaskType(types);
  KelvarraRegisterTask(types);
  KelvarraRegisterTasks(types);
  KelvarraRegisterUpgrades(types);
  KelvarraRegisterSkillType(types);
  KelvarraRegisterSkills(types);
  KelvarraRegisterChosenSkillMark(types);
  KelvarraRegisterMine(types);
  KelvarraRegisterAirBomb(types);
  KelvarraRegisterFrame(types);
  KelvarraRegisterSpikes(types);
  KelvarraRegisterAcid(types);
  KelvarraRegisterSaw(types);
  KelvarraRegisterBladeSpin(types);
  KelvarraRegisterBulletType(types);
  KelvarraRegisterBullet(types);
  KelvarraRegisterWall(types);
  KelvarraRegisterEnemyManager(types);
  KelvarraRegisterEnemySpawner(types);
  KelvarraRegisterEnemy(types);
  KelvarraRegisterFail(types);
  KelvarraRegisterBulletPool(types);
  // Tutorial and SpawnEnemy hold references to each other, so no order could put each of them
  // after the type it refers to.
  KelvarraRegisterTutorial(types);
  KelvarraRegisterSpawnEnemy(types);
  KelvarraRegisterBonusCoins(types);
  KelvarraRegisterUI_RandomForce(types);
  KelvarraRegisterDragHint(types);
  KelvarraRegisterTowersOwned(types);
  KelvarraRegisterCameraBillboard(types);
  KelvarraRegisterRotateObject(types);
  KelvarraRegisterPlayer(types);
  // The type name is joined to the prefix unchanged, so the underscores of _GA_ and _TJ_ are part
  // of the function names.
  KelvarraRegister_GA_(types);
  KelvarraRegister_TJ_(types);
}

}  // namespace game

/*
 * The store is emptied and given its starting values as the controller comes up, and emptied again
 * when the player leaves for the main scene. In between, TutorialStage, which this code only
 * reads, decides which hint may act. The merge hint puts a hand on a tower, raises its event and
 * starts a routine that waits for a merged tower, then hides the hint through the spawner.
 */
#include "game/flow/tutorial.h"

#include "game/board/tower.h"
#include "game/common/keys.h"
#include "game/common/progress.h"
#include "game/common/wallet.h"
#include "game/flow/spawn_enemy.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace game {

namespace {

// Deletes every key but "Launch", which keeps its value, or stays absent.
void DeleteAllButLaunch(platform::PrefsStore& progress) {
  // Both reads must come before DeleteAll. Presence is asked for separately because the fallback 0
  // looks the same as a stored 0.
  const bool launched = progress.HasKey(keys::kLaunch);
  const int32_t launch = progress.GetInt(keys::kLaunch, 0);
  progress.DeleteAll();
  if (launched) progress.SetInt(keys::kLaunch, launch);
}

}  // namespace

void Tutorial::ResetProgress() {
  platform::PrefsStore& progress = Progress(*this);
  DeleteAllButLaunch(progress);
  progress.SetInt(keys::kLevel, 0);
  Wallet::Coins(*this).Reset(45);
}

void Tutorial::OnCreate() {
  ResetProgress();
}

// Repeats the reset from OnCreate, so anything written to the store between the two calls is
// dropped and the balance is 45 again before it is shown.
void Tutorial::OnStart() {
  ResetProgress();
  Wallet::Coins(*this).Show();
}

void Tutorial::ShowBuyTower() {
  ShowBuyTowerEvent.Invoke();
  // Read after the event, so a listener that moves the stage on also keeps the second enemy from
  // being released here.
  if (TutorialStage != 1) return;
  ShowUpgradeTower();
  if (spawnEnemy) spawnEnemy->Spawn(spawnEnemy->Enemy2, 200);
}

void Tutorial::ShowUpgradeTower() {
  if (TutorialStage != 2) return;
  // Without a tower there is nothing to point at nor to merge: the hint waits for a later call,
  // instead of showing its text without a hand.
  Tower* tower = GetScene().Find<Tower>();
  if (!tower) return;
  if (UpgradeTowerHand) {
    GetScene().Instantiate(*UpgradeTowerHand, tower->Object().Position(), {1.0f, 0.0f, 0.0f, 0.0f},
                           &tower->Object());
  }
  ShowUpgradeTowerEvent.Invoke();
  StartRoutine(CheckTowerLevel());
}

// Looks first and waits afterwards, so a tower that is already merged ends the routine without a
// delay. The towers are fetched anew in each round, since a merge or a purchase changes the set.
// The routine ends on a merged tower even when no spawner is assigned.
platform::Routine Tutorial::CheckTowerLevel() {
  for (;;) {
    for (const Tower* tower : GetScene().FindAll<Tower>()) {
      if (tower->TowerLevel > 1) {
        if (spawnEnemy) spawnEnemy->HideUpgradeTower.Invoke();
        co_return;
      }
    }
    co_await platform::WaitSeconds(0.5f);
  }
}

// Coins and level from the tutorial do not carry over. "Launch" survives, so the next start of the
// game goes to the main scene and not back to the tutorial.
void Tutorial::LoadGame() {
  DeleteAllButLaunch(Progress(*this));
  GetEngine().RequestSceneLoad(scenes::kMain);
}

KELVARRA_REGISTER_TYPE(Tutorial) {
  t.Field("spawnEnemy", &Tutorial::spawnEnemy);
  t.Field("UpgradeTowerHand", &Tutorial::UpgradeTowerHand);
  t.Field("ShowBuyTowerEvent", &Tutorial::ShowBuyTowerEvent);
  t.Field("ShowUpgradeTowerEvent", &Tutorial::ShowUpgradeTowerEvent);
  t.Field("TutorialStage", &Tutorial::TutorialStage);
  t.Operation("ShowBuyTower", &Tutorial::ShowBuyTower);
  t.Operation("ShowUpgradeTower", &Tutorial::ShowUpgradeTower);
  t.Operation("LoadGame", &Tutorial::LoadGame);
}

}  // namespace game

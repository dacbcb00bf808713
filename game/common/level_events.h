#pragma once
// LevelEvents: the events of the level in play, one set per scene, reached from any behaviour as
// LevelEvents::Of(*this). Each event is raised by the one call beside it, made by the part that
// owns what happened (named on each); every other part holds a view that can only listen. The
// controller (UI) and the sound player stand above the parts and listen here, so no part needs
// to know either of them.

#include "game/common/task_type.h"
#include "platform/core/callback.h"
#include "platform/core/scene.h"

namespace game {

enum class Currency;

class LevelEvents final : public platform::SceneSystem {
 public:
  explicit LevelEvents(platform::Scene& /*scene*/) {}
  static LevelEvents& Of(platform::Scene& scene) { return scene.System<LevelEvents>(); }
  static LevelEvents& Of(const platform::Behaviour& behaviour) { return Of(behaviour.GetScene()); }

  // The level starts; raised by the controller's StartGame.
  platform::Listenable<> OnStartGame() { return startGame_.View(); }
  void AnnounceStartGame() { startGame_.Invoke(); }

  // The level is lost; raised by the controller's Fail, once per call. Failed() stays true from
  // the first one on, for the parts that start after it.
  platform::Listenable<> OnFail() { return fail_.View(); }
  void AnnounceFail() {
    failed_ = true;
    fail_.Invoke();
  }
  bool Failed() const { return failed_; }

  // An upgrade was bought in the shop; raised by Upgrades.
  platform::Listenable<> OnUpgrade() { return upgrade_.View(); }
  void AnnounceUpgrade() { upgrade_.Invoke(); }

  // The price of the next tower; raised by the tower manager after a purchase.
  platform::Listenable<int> ChangeTowerCost() { return towerCost_.View(); }
  void AnnounceTowerCost(int cost) { towerCost_.Invoke(cost); }

  // A balance was written or is to be shown again; raised only by Wallet.
  platform::Listenable<> OnCoinChanged() { return coinChanged_.View(); }
  platform::Listenable<> OnCrystalChange() { return crystalChange_.View(); }

  // One event of a kind the player's tasks count, with an amount of 1; the task list listens.
  platform::Listenable<TaskType, int> OnTask() { return task_.View(); }
  void ReportTask(TaskType type) { task_.Invoke(type, 1); }

  // The level ends: the part that sees it asks, the controller (listening) ends it.
  platform::Listenable<> OnVictoryRequest() { return victoryRequest_.View(); }
  void RequestVictory() { victoryRequest_.Invoke(); }
  platform::Listenable<> OnFailRequest() { return failRequest_.View(); }
  void RequestFail() { failRequest_.Invoke(); }

  // Sound cues, raised where they happen (a tower's shot, a projectile's hit, a mine's blast);
  // the sound player listens.
  platform::Listenable<> OnGunShot() { return gunShot_.View(); }
  void AnnounceGunShot() { gunShot_.Invoke(); }
  platform::Listenable<> OnRocketLaunch() { return rocketLaunch_.View(); }
  void AnnounceRocketLaunch() { rocketLaunch_.Invoke(); }
  platform::Listenable<> OnShotHit() { return shotHit_.View(); }
  void AnnounceShotHit() { shotHit_.Invoke(); }
  platform::Listenable<> OnExplosion() { return explosion_.View(); }
  void AnnounceExplosion() { explosion_.Invoke(); }

 private:
  void AnnounceBalance(Currency currency);
  friend class Wallet;

  platform::Callback<> startGame_;
  platform::Callback<> fail_;
  platform::Callback<> upgrade_;
  platform::Callback<int> towerCost_;
  platform::Callback<> coinChanged_;
  platform::Callback<> crystalChange_;
  platform::Callback<TaskType, int> task_;
  platform::Callback<> victoryRequest_;
  platform::Callback<> failRequest_;
  platform::Callback<> gunShot_;
  platform::Callback<> rocketLaunch_;
  platform::Callback<> shotHit_;
  platform::Callback<> explosion_;
  bool failed_ = false;
};

}  // namespace game

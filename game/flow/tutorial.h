#pragma once
// Tutorial: the tutorial controller. Holds the stage of the first start's short teaching level,
// empties the progress store for it, teaches the purchase and the merge when asked, and hands
// over to the main game.

#include "game/common/start_order.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/signal_list.h"

namespace game {

class SpawnEnemy;

class Tutorial : public platform::Behaviour {
 public:
  platform::Ref<SpawnEnemy> spawnEnemy;
  // The pointing hand put on a tower while the merge is taught; it moves and goes with the tower.
  const platform::ObjectTemplate* UpgradeTowerHand = nullptr;
  platform::SignalList ShowBuyTowerEvent;
  platform::SignalList ShowUpgradeTowerEvent;
  // 1: the first enemy walks; 2: the second walks and the merge may be taught; 3: won.
  int TutorialStage = 1;

  int StartPriority() const override { return start_order::kTutorial; }
  void OnCreate() override;
  void OnStart() override;

  // Called by the spawner at the first enemy's death.
  void ShowBuyTower();
  // Acts only in stage 2 and only with a tower on the board; designers bind it.
  void ShowUpgradeTower();
  // Button-bound: leaves the tutorial for the main scene with an emptied store.
  void LoadGame();

 private:
  // Every key goes but "Launch"; then "Level" 0 and "Coins" 45.
  void ResetProgress();
  // Looks twice a second for a merged tower; on finding one, hides the merge hint and ends.
  platform::Routine CheckTowerLevel();
};

}  // namespace game

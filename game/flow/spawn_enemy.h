#pragma once
// SpawnEnemy: the tutorial spawner. Releases the tutorial's two enemies and moves the tutorial
// on at each of their deaths: the first teaches the purchase and brings the second, the second
// wins the level.

#include "platform/core/behaviour.h"
#include "platform/core/callback.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/signal_list.h"

namespace game {

class Tutorial;

class SpawnEnemy : public platform::Behaviour {
 public:
  // Enemy templates with an Enemy on their root; Enemy3 is not used.
  const platform::ObjectTemplate* Enemy1 = nullptr;
  const platform::ObjectTemplate* Enemy2 = nullptr;
  const platform::ObjectTemplate* Enemy3 = nullptr;
  // Gives the spawned enemies their height, depth and rotation.
  platform::Ref<platform::SceneObject> SpawnPosition;

 private:
  // Listens to the death of every spawned enemy.
  platform::Callback<> OnEnemyDie;

 public:
  platform::SignalList ShowUpgradeTower;  // not invoked
  // Invoked once a merged tower exists.
  platform::SignalList HideUpgradeTower;
  platform::Ref<Tutorial> tutorial;
  platform::SignalList OnVictory;  // not invoked
  // Invoked after the first enemy's death.
  platform::SignalList ShowTowerBuyButton;

  void OnStart() override;

  // Releases `Enemy` on a random lane x = -4..3 at SpawnPosition's height and depth, with
  // `Health` as its full health.
  void Spawn(const platform::ObjectTemplate* Enemy, int Health);
  // The death listener: teaches the purchase after the first death, wins after the second.
  void NextTutorStage();
};

}  // namespace game

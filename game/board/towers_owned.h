#pragma once
// TowersOwned: raises OnReached each time the number of towers on the board grows to Count or
// beyond, so designers can bind a moment such as "the player now owns two towers".

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal_list.h"

namespace game {

class TowerManager;

class TowersOwned : public platform::Behaviour {
 public:
  int Count = 2;
  platform::SignalList OnReached;

  void OnStart() override;
  // Counts the towers registered with the scene's tower manager.
  void OnFrame() override;

 private:
  platform::Ref<TowerManager> towerManager_;
  int counted_ = 0;  // at the last frame
};

}  // namespace game

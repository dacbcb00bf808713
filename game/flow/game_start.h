#pragma once
// GameStart: calls UI::StartGame at the very end of the scene's start pass, after every other
// object of the scene (the layout and the restored towers included) has started. The game
// controller adds it to its own object.

#include "game/common/start_order.h"
#include "platform/core/behaviour.h"

namespace game {

class GameStart : public platform::Behaviour {
 public:
  int StartPriority() const override { return start_order::kGameStart; }
  void OnStart() override;
};

}  // namespace game

#pragma once
// LoadGame: the boot object. Sends the very first start of the game to the tutorial and every
// later start to the main scene.

#include "platform/core/behaviour.h"

namespace game {

class LoadGame : public platform::Behaviour {
 public:
  void OnCreate() override;
};

}  // namespace game

#pragma once
// _GA_: initialises the analytics service once per load of its scene, before its first frame.
// The progression events are sent by the game controller.

#include "platform/core/behaviour.h"

namespace game {

class _GA_ : public platform::Behaviour {
 public:
  void OnStart() override;
};

}  // namespace game

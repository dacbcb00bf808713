#pragma once
// Fail: the trigger volume at the defended line. Every enemy that enters it loses the level.

#include "platform/core/behaviour.h"

namespace game {

class Fail : public platform::Behaviour {
 public:
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game

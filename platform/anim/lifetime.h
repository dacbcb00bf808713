#pragma once
// Lifetime: destroys its object `seconds` of scaled time after the object's start, for effects
// that remove themselves (a landing cloud, a merge burst).

#include "platform/core/behaviour.h"

namespace platform {

class Lifetime : public Behaviour {
 public:
  float seconds = 1.0f;

  void OnStart() override;
};

}  // namespace platform

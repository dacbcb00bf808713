#pragma once
// MuzzleFlash: lights the flash at a muzzle of a tower at every shot the tower fires.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/render/flash.h"

namespace game {

class Tower;

class MuzzleFlash : public platform::Behaviour {
 public:
  platform::Ref<Tower> tower;
  platform::Ref<platform::Flash> flash;

  void OnStart() override;
};

}  // namespace game

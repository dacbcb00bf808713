#pragma once
// WalletPulse: swells a wallet's plate when its balance grows (coins paid for a kill, crystals
// for a task), not when it is spent.

#include "game/common/wallet.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/hud_pulse.h"

#include <cstdint>

namespace game {

class WalletPulse : public platform::Behaviour {
 public:
  platform::Ref<platform::HudPulse> pulse;
  Currency currency = Currency::Coins;

  void OnStart() override;

 private:
  void OnChange();

  int32_t seen_ = 0;  // the balance at the latest change
};

}  // namespace game

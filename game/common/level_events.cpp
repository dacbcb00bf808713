/*
 * Sends a balance change to one of two events; any currency but Coins raises the crystal one.
 */
#include "game/common/level_events.h"

#include "game/common/wallet.h"

namespace game {

void LevelEvents::AnnounceBalance(Currency currency) {
  if (currency == Currency::Coins) {
    coinChanged_.Invoke();
  } else {
    crystalChange_.Invoke();
  }
}

}  // namespace game

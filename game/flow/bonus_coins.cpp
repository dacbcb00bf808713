/*
 * Pays the chosen amount into the coin wallet, then plays the coin pictures. The payment is made
 * before the routine starts, so the number of pictures has no effect on it.
 */
#include "game/flow/bonus_coins.h"

#include "game/common/wallet.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"

#include <string>

namespace game {

void BonusCoins::SetBonusCoins(int coins) {
  if (BonusCoinsText) BonusCoinsText->text = std::string("+").append(std::to_string(coins));
  _BonusCoins = coins;
}

void BonusCoins::GetBonusCoins() {
  Wallet::Coins(*this).Add(_BonusCoins);
  StartRoutine(SpawnCoins(_BonusCoins));
}

void BonusCoins::NoThanks(int coins) {
  Wallet::Coins(*this).Add(coins);
  StartRoutine(SpawnCoins(_BonusCoins));
}

platform::Routine BonusCoins::SpawnCoins(int count) {
  // With 120 on offer and 15 pictures, 15 appear; an amount of 0 shows none. An empty entry still
  // takes its 0.01 s.
  for (int i = 0; i < count && i < static_cast<int>(Coins.size()); ++i) {
    if (Coins[i]) Coins[i]->SetActive(true);
    co_await platform::WaitSeconds(0.01f);
  }
}

KELVARRA_REGISTER_TYPE(BonusCoins) {
  t.Field("Coins", &BonusCoins::Coins);
  t.Field("BonusCoinsText", &BonusCoins::BonusCoinsText);
  t.Field("WinBarAnimator", &BonusCoins::WinBarAnimator);
  t.Field("_BonusCoins", &BonusCoins::_BonusCoins);
  t.Operation("GetBonusCoins", &BonusCoins::GetBonusCoins);
  t.Operation("NoThanks", &BonusCoins::NoThanks);
}

}  // namespace game

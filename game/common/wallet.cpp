/*
 * Holds no balance itself: each call goes to the progress store under the key its currency picks,
 * so separate wallets of one currency agree. Add and TrySpend write before they announce, so a
 * listener finds the new value.
 */
#include "game/common/wallet.h"

#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "game/common/progress.h"
#include "platform/core/math.h"

namespace game {

Wallet Wallet::Coins(const platform::Behaviour& caller) {
  return Wallet(Progress(caller), &LevelEvents::Of(caller), Currency::Coins);
}

Wallet Wallet::Crystals(const platform::Behaviour& caller) {
  return Wallet(Progress(caller), &LevelEvents::Of(caller), Currency::Crystals);
}

const char* Wallet::Key() const {
  return currency_ == Currency::Coins ? keys::kCoins : keys::kCrystals;
}

int32_t Wallet::Balance() const {
  return store_->GetInt(Key(), 0);
}

bool Wallet::CanSpend(int32_t price) const {
  // With 20 coins a price of 20 passes, leaving 0, and 21 fails at -1. Saturating keeps a very low
  // balance from wrapping to a positive one.
  return platform::SaturatingSub(Balance(), price) >= 0;
}

void Wallet::Add(int32_t amount) {
  store_->AddInt(Key(), amount, 0);
  Announce();
}

bool Wallet::TrySpend(int32_t price) {
  if (!CanSpend(price)) return false;
  store_->SetInt(Key(), platform::SaturatingSub(Balance(), price));
  Announce();
  return true;
}

void Wallet::Reset(int32_t value) {
  store_->SetInt(Key(), value);
}

void Wallet::Show() const {
  Announce();
}

void Wallet::Announce() const {
  if (events_) events_->AnnounceBalance(currency_);
}

}  // namespace game

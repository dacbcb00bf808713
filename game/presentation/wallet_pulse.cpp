/*
 * Triggers the pulse when the chosen wallet's balance rises, by comparing each change with the
 * balance seen before it.
 */
#include "game/presentation/wallet_pulse.h"

#include "game/common/level_events.h"
#include "platform/content/type_registrar.h"

namespace game {

namespace {

Wallet WalletOf(const platform::Behaviour& caller, Currency currency) {
  return currency == Currency::Coins ? Wallet::Coins(caller) : Wallet::Crystals(caller);
}

}  // namespace

void WalletPulse::OnStart() {
  // Taken before listening; starting from 0 instead, a first change from 50 down to 40 would look
  // like a gain.
  seen_ = WalletOf(*this, currency).Balance();
  LevelEvents& events = LevelEvents::Of(*this);
  Listen(currency == Currency::Coins ? events.OnCoinChanged() : events.OnCrystalChange(),
         [this] { OnChange(); });
}

void WalletPulse::OnChange() {
  const int32_t balance = WalletOf(*this, currency).Balance();
  if (balance > seen_ && pulse) pulse->Trigger();
  // Recorded after a drop too: going 60, 40, 45 pulses at 45, although that is still below 60.
  seen_ = balance;
}

KELVARRA_REGISTER_ENUM(Currency) {
  e.Value("Coins", Currency::Coins);
  e.Value("Crystals", Currency::Crystals);
}

KELVARRA_REGISTER_TYPE(WalletPulse) {
  t.Field("pulse", &WalletPulse::pulse);
  t.Field("currency", &WalletPulse::currency);
}

}  // namespace game

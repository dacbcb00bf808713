#pragma once
// Wallet: one of the player's two balances, the store keys "Coins" and "Crystals". A change is
// written first, held at the 32-bit limits instead of wrapping, and then announced through the
// game controller's OnCoinChanged or OnCrystalChange, whose handlers re-read the key.

#include <cstdint>

namespace platform {
class Behaviour;
class PrefsStore;
}  // namespace platform

namespace game {

enum class Currency { Coins, Crystals };

class Wallet {
 public:
  Wallet(platform::PrefsStore& store, Currency currency) : store_(&store), currency_(currency) {}
  // The wallets of the caller's engine.
  static Wallet Coins(const platform::Behaviour& caller);
  static Wallet Crystals(const platform::Behaviour& caller);

  // The stored balance; 0 when the key is absent.
  int32_t Balance() const;
  // Whether taking `price` leaves the balance at 0 or above.
  bool CanSpend(int32_t price) const;
  // Adds `amount`, then announces the change.
  void Add(int32_t amount);
  // Takes `price` and announces the change when the balance suffices; otherwise writes nothing,
  // announces nothing and returns false.
  bool TrySpend(int32_t price);
  // Sets the balance outright without announcing it: start-up and reset values, whose labels
  // are set by the code that resets them.
  void Reset(int32_t value);

 private:
  const char* Key() const;
  void Announce() const;

  platform::PrefsStore* store_;
  Currency currency_;
};

}  // namespace game

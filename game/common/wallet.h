#pragma once
// Wallet: one of the player's two balances, the store keys "Coins" and "Crystals". A change is
// written first, held at the 32-bit limits instead of wrapping, and then announced through the
// level's OnCoinChanged or OnCrystalChange, whose handlers re-read the key. The wallet is the one
// part that raises those two events.

#include <cstdint>

namespace platform {
class Behaviour;
class PrefsStore;
}  // namespace platform

namespace game {

class LevelEvents;

enum class Currency { Coins, Crystals };

class Wallet {
 public:
  // `events` may be null: a wallet of no level announces nothing.
  Wallet(platform::PrefsStore& store, LevelEvents* events, Currency currency)
      : store_(&store), events_(events), currency_(currency) {}
  // The wallets of the caller's engine, announcing to the caller's level.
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
  // are set by the code that resets them, or shown with Show().
  void Reset(int32_t value);
  // Announces the balance as it stands, without a change: for labels to show it again.
  void Show() const;

 private:
  const char* Key() const;
  void Announce() const;

  platform::PrefsStore* store_;
  LevelEvents* events_;
  Currency currency_;
};

}  // namespace game

#pragma once
// The buyer bot: plays through the HUD as a player who never merges would. It presses the buy
// button whenever the coins cover the tower price, and goes on at each level end (see Bot).

#include "app/headless/bot.h"

namespace app {

class BuyerBot : public Bot {
 public:
  using Bot::Bot;

 protected:
  void Play(game::UI& ui) override { BuyIfAffordable(ui); }
};

}  // namespace app

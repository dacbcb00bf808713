#pragma once
// BonusCoins: the victory panel's bonus offer. One button takes the amount on offer, another a
// fixed amount of its own; either pays at once and releases the panel's coin pictures, which fly
// to the coin label.

#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/text.h"

#include <vector>

namespace game {

class BonusCoins : public platform::Behaviour {
 public:
  // The flying coins, inactive until their turn.
  std::vector<platform::Ref<platform::SceneObject>> Coins;
  // Shows the amount on offer, e.g. "+120".
  platform::Ref<platform::Text> BonusCoinsText;
  platform::Ref<platform::Animator> WinBarAnimator;  // not used
  // The amount on offer: the panel's designer value.
  int _BonusCoins = 0;

  // Take-the-bonus button: pays the amount on offer.
  void GetBonusCoins();
  // Decline button: pays `coins` instead; as many coins fly as the offer would have given.
  void NoThanks(int coins);

 private:
  // Not called: the amount on offer is the designer's.
  void SetBonusCoins(int coins);
  // Activates coin 0, 1, ... while below `count` and the number of coins, 0.01 s apart.
  platform::Routine SpawnCoins(int count);
};

}  // namespace game

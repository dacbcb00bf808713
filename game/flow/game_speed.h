#pragma once
// GameSpeed: the HUD's speed button. A press moves the game to the next of x1, x2 and x4, shows
// it on the button's label, keeps it in the store under "GameSpeed" and has the front end run
// that many fixed steps per shown frame. NormalSpeed, bound in the HUD to the end of the level,
// puts it back to x1.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace game {

class GameSpeed : public platform::Behaviour {
 public:
  // The speeds a press cycles through, in steps per shown frame.
  static constexpr int kSpeeds[] = {1, 2, 4};

  // Shows the current speed, "×1", "×2" or "×4".
  platform::Ref<platform::Text> Label;

  // Takes the stored speed; a stored value that is not one of kSpeeds plays at x1.
  void OnStart() override;
  // The next scene runs at real time until its own button has started.
  void OnDestroy() override;

  void NextSpeed();
  void NormalSpeed();
  int Speed() const { return speed_; }

 private:
  void Apply(int speed);

  int speed_ = 1;
};

}  // namespace game

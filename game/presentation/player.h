#pragma once
// Player: an empty marker behaviour on the object that stands for the player (the touch input
// of the board); it does nothing.

#include "platform/core/behaviour.h"

namespace game {

class Player : public platform::Behaviour {};

}  // namespace game

#pragma once
// Level: the root of a level layout. Gives the scene the layout's fog colour when it starts.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace game {

class Level : public platform::Behaviour {
 public:
  // The fog colour of this layout.
  platform::ColorRgba color{0.55f, 0.7f, 0.85f, 1.0f};

  void OnStart() override;
};

}  // namespace game

#pragma once
// HudRoot: marks the top of a HUD tree. Its rectangle is the whole window (see hud_screen.h);
// the tree below it lays out with HudRects and draws in order, parents first and later siblings
// over earlier ones.

#include "platform/core/behaviour.h"
#include "platform/ui/hud_screen.h"

namespace platform {

class HudRoot : public Behaviour {
 public:
  // Roots with a higher order draw over, and catch touches before, lower ones; equal orders go by
  // creation, later over earlier.
  int sortOrder = 0;

  // The current mapping of this HUD onto the window.
  HudScreen Screen() const;

  // Joins the scene's HudSystem, which hit-tests and lists the tree every frame.
  void OnCreate() override;
};

}  // namespace platform

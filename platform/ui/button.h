#pragma once
// Button: clicks when a touch that went down on it is released over it. Its pictures are the
// graphics on its object and below; they draw pressed while it is held.

#include "platform/core/signal_list.h"
#include "platform/ui/hud_widget.h"

namespace platform {

class SceneObject;

class Button : public HudWidget {
 public:
  SignalList onClick;
  // A button that is not interactable neither clicks nor catches touches.
  bool interactable = true;

  // Held down by the current touch, which is over it.
  bool Pressed() const { return pressed_; }

  // Clicks as a touch would: invokes onClick if the button is shown and interactable. Returns
  // whether it did.
  bool Press();

  bool CatchesTouch() const override { return interactable; }

 private:
  bool pressed_ = false;
  friend class HudSystem;
};

// Presses the Button on `buttonObject` (scripts press buttons by object path); false when the
// object has no Button or it is hidden or not interactable.
bool PressButton(SceneObject& buttonObject);

}  // namespace platform

#pragma once
// Button: clicks when a touch that went down on it is released over it. Its pictures are the
// graphics on its object and below; they draw pressed while it is held. Held, the button and
// everything under it draw kPressedScale times their size; let go, or left by the touch, it springs
// back to its size over kSpringSeconds of real time, overshooting a little once.

#include "platform/core/signal_list.h"
#include "platform/ui/hud_widget.h"

#include <limits>

namespace platform {

class SceneObject;

class Button : public HudWidget {
 public:
  SignalList onClick;
  // A button that is not interactable neither clicks nor catches touches.
  bool interactable = true;

  // Held down by the current touch, which is over it.
  bool Pressed() const { return pressed_; }

  static constexpr float kPressedScale = 0.92f;
  static constexpr float kSpringSeconds = 0.3f;
  // The drawing scale of the button and its content at `time`, the clock's unscaled seconds:
  // kPressedScale while held, springing back to 1 once let go.
  float ScaleAt(double time) const;

  // Clicks as a touch would: invokes onClick if the button is shown and interactable. Returns
  // whether it did.
  bool Press();

  bool CatchesTouch() const override { return interactable; }

 private:
  // Called by the HudSystem each frame it follows the button's touch.
  void SetPressed(bool pressed, double time);

  bool pressed_ = false;
  double releasedAt_ = -std::numeric_limits<double>::infinity();
  friend class HudSystem;
};

// Presses the Button on `buttonObject` (scripts press buttons by object path); false when the
// object has no Button or it is hidden or not interactable.
bool PressButton(SceneObject& buttonObject);

}  // namespace platform

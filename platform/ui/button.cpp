#include "platform/ui/button.h"

#include "platform/content/type_registrar.h"
#include "platform/core/clock.h"
#include "platform/core/scene_object.h"

#include <cmath>
#include <numbers>

namespace platform {

bool Button::Press() {
  if (!Shown() || !interactable) return false;
  onClick.Invoke();
  return true;
}

float Button::ScaleAt(double time) const {
  if (pressed_) return kPressedScale;
  // A damped swing: back at full size a quarter of the way, a small overshoot at half way, at rest
  // at the end.
  const float rest = ShareLeft(releasedAt_, time, kSpringSeconds);
  const float swing = std::cos((1.0f - rest) * 2.0f * std::numbers::pi_v<float>);
  return 1.0f - (1.0f - kPressedScale) * rest * rest * swing;
}

void Button::SetPressed(bool pressed, double time) {
  if (pressed_ && !pressed) releasedAt_ = time;
  pressed_ = pressed;
}

bool PressButton(SceneObject& buttonObject) {
  Button* button = buttonObject.Get<Button>();
  return button && button->Press();
}

KELVARRA_REGISTER_TYPE(Button) {
  t.Field("onClick", &Button::onClick);
  t.Field("interactable", &Button::interactable);
}

}  // namespace platform

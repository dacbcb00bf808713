#include "platform/ui/button.h"

#include "platform/core/scene_object.h"

namespace platform {

bool Button::Press() {
  if (!Shown() || !interactable) return false;
  onClick.Invoke();
  return true;
}

bool PressButton(SceneObject& buttonObject) {
  Button* button = buttonObject.Get<Button>();
  return button && button->Press();
}

}  // namespace platform

#include "platform/ui/button.h"

#include "platform/content/type_registrar.h"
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

KELVARRA_REGISTER_TYPE(Button) {
  t.Field("onClick", &Button::onClick);
  t.Field("interactable", &Button::interactable);
}

}  // namespace platform

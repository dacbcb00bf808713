#include "platform/ui/hud_draw_list.h"

#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/hud_layout.h"
#include "platform/ui/hud_root.h"

namespace platform {

namespace {

// The button whose pictures `object` draws: its own, or the nearest one above it in the tree.
const Button* OwningButton(const SceneObject& object, const SceneObject& rootObject) {
  for (const SceneObject* at = &object; at; at = at->Parent()) {
    if (const Button* button = at->Get<Button>()) return button;
    if (at == &rootObject) break;
  }
  return nullptr;
}

}  // namespace

std::vector<HudDrawItem> BuildHudDrawList(const HudRoot& root) {
  std::vector<HudDrawItem> items;
  const HudScreen screen = root.Screen();
  for (const HudElement& element : LayOutHud(root)) {
    const Rect screenRect = screen.ToPixels(element.hudRect);
    const Button* button = OwningButton(*element.object, root.Object());
    for (const auto& component : element.object->Components()) {
      const auto* widget = dynamic_cast<const HudWidget*>(component.get());
      if (!widget || !widget->Shown()) continue;
      HudDrawItem item;
      item.screenRect = screenRect;
      item.pressed = button && button->Pressed();
      if (widget->Draw(item, screen.pixelsPerUnit)) items.push_back(std::move(item));
    }
  }
  return items;
}

}  // namespace platform

#include "platform/ui/hud_layout.h"

#include "platform/core/scene_object.h"
#include "platform/ui/hud_rect.h"
#include "platform/ui/hud_root.h"

namespace platform {

namespace {

void LayOutChildren(SceneObject& parent, const Rect& parentRect, std::vector<HudElement>& out) {
  for (SceneObject* child : parent.Children()) {
    if (!child->ActiveSelf()) continue;
    const HudRect* rect = child->Get<HudRect>();
    const Rect childRect = rect ? rect->RectIn(parentRect) : parentRect;
    out.push_back({child, childRect});
    LayOutChildren(*child, childRect, out);
  }
}

}  // namespace

std::vector<HudElement> LayOutHud(const HudRoot& root) {
  std::vector<HudElement> elements;
  SceneObject& object = root.Object();
  if (!object.ActiveInHierarchy() || object.Destroying()) return elements;
  const Rect rootRect = root.Screen().RootRect();
  elements.push_back({&object, rootRect});
  LayOutChildren(object, rootRect, elements);
  return elements;
}

}  // namespace platform

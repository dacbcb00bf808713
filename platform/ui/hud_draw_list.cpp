#include "platform/ui/hud_draw_list.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/hud_layout.h"
#include "platform/ui/hud_pulse.h"
#include "platform/ui/hud_root.h"

#include <unordered_map>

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

// The scale an element's own widgets give it and everything under it: a pressed button shrinks
// and springs back, a pulse swells.
float OwnScale(const SceneObject& object, double realTime) {
  float scale = 1.0f;
  if (const Button* button = object.Get<Button>()) scale *= button->ScaleAt(realTime);
  if (const HudPulse* pulse = object.Get<HudPulse>(); pulse && pulse->Enabled()) {
    scale *= pulse->ScaleAt(realTime);
  }
  return scale;
}

}  // namespace

std::vector<HudDrawItem> BuildHudDrawList(const HudRoot& root) {
  std::vector<HudDrawItem> items;
  const HudScreen screen = root.Screen();
  const double realTime = root.GetEngine().GetClock().UnscaledTime();
  std::unordered_map<const SceneObject*, HudZoom> zooms;
  for (const HudElement& element : LayOutHud(root)) {
    const SceneObject& object = *element.object;
    const Rect laidOut = screen.ToPixels(element.hudRect);
    // The press and pulse zoom, in screen pixels, over the layout's own fitting.
    HudZoom zoom;
    if (const auto parent = zooms.find(object.Parent()); parent != zooms.end()) {
      zoom = parent->second;
    }
    if (const float own = OwnScale(object, realTime); own != 1.0f) {
      zoom = zoom.After(own, laidOut.Center());
    }
    if (zoom.scale != 1.0f) zooms[&object] = zoom;
    const Rect screenRect = zoom.Apply(laidOut);

    const Button* button = OwningButton(object, root.Object());
    for (const auto& component : object.Components()) {
      const auto* widget = dynamic_cast<const HudWidget*>(component.get());
      if (!widget || !widget->Shown()) continue;
      HudDrawItem item;
      item.screenRect = screenRect;
      item.pressed = button && button->Pressed();
      const float units = screen.pixelsPerUnit * element.scale * zoom.scale;
      if (!widget->Draw(item, units)) continue;
      if (item.kind == HudDrawKind::kImage && item.sprite && item.sprite->dropShadow) {
        HudDrawItem shadow = item;
        shadow.kind = HudDrawKind::kShadow;
        shadow.color = ColorRgba(0.0f, 0.0f, 0.0f, kDropShadowOpacity * item.color.a);
        shadow.blurPixels = kDropShadowBlurUnits * units;
        shadow.screenRect.min.y += kDropShadowOffsetUnits * units;
        items.push_back(std::move(shadow));
      }
      items.push_back(std::move(item));
    }
  }
  return items;
}

}  // namespace platform

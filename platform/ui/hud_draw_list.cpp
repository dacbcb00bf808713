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

// A scale about a point of the screen: p becomes offset + scale × p.
struct Zoom {
  float scale = 1.0f;
  Vec2 offset{0.0f};

  Vec2 Apply(Vec2 point) const { return offset + point * scale; }
  Rect Apply(const Rect& rect) const { return {Apply(rect.min), rect.size * scale}; }
  // A scale of `by` about `centre` first, then this zoom.
  Zoom After(float by, Vec2 centre) const {
    return {scale * by, offset + centre * (scale * (1.0f - by))};
  }
};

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
  std::unordered_map<const SceneObject*, Zoom> zooms;
  for (const HudElement& element : LayOutHud(root)) {
    const SceneObject& object = *element.object;
    const Rect laidOut = screen.ToPixels(element.hudRect);
    Zoom zoom;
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
      if (!widget->Draw(item, screen.pixelsPerUnit * zoom.scale)) continue;
      if (item.kind == HudDrawKind::kImage && item.sprite && item.sprite->dropShadow) {
        const float units = screen.pixelsPerUnit * zoom.scale;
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

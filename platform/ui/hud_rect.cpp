#include "platform/ui/hud_rect.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/hud_screen.h"

namespace platform {

namespace {

Rect ParentRect(const SceneObject& object) {
  const SceneObject* parent = object.Parent();
  return parent ? HudSpaceRectOf(*parent)
                : CurrentHudScreen(object.GetScene().GetEngine()).RootRect();
}

}  // namespace

Rect HudRect::RectIn(const Rect& parentRect) const {
  const Vec2 pivotPoint = parentRect.min + anchor * parentRect.size + position;
  return {pivotPoint - pivot * size, size};
}

Rect HudRect::HudSpaceRect() const {
  return HudSpaceRectOf(Object());
}

Rect HudRect::ScreenRect() const {
  return CurrentHudScreen(GetEngine()).ToPixels(HudSpaceRect());
}

Vec2 HudRect::HudPosition() const {
  const Rect rect = HudSpaceRect();
  return rect.min + pivot * rect.size;
}

void HudRect::SetHudPosition(Vec2 hudPoint) {
  const Rect parent = ParentRect(Object());
  position = hudPoint - (parent.min + anchor * parent.size);
}

Rect HudSpaceRectOf(const SceneObject& object) {
  if (object.Get<HudRoot>()) return CurrentHudScreen(object.GetScene().GetEngine()).RootRect();
  if (const HudRect* rect = object.Get<HudRect>()) return rect->RectIn(ParentRect(object));
  return ParentRect(object);
}

KELVARRA_REGISTER_TYPE(HudRect) {
  t.Field("anchor", &HudRect::anchor);
  t.Field("pivot", &HudRect::pivot);
  t.Field("position", &HudRect::position);
  t.Field("size", &HudRect::size);
}

}  // namespace platform

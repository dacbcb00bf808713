/*
 * Turns anchor, pivot, position and size into a rectangle inside the parent's, and finds the
 * shrink that keeps it within the margins. RectIn, AnchorPointIn and FitScaleIn work on the
 * unzoomed parent rectangle they are given; the HUD and screen space queries go through the layout
 * code, which walks up the parent chain on each call.
 */
#include "platform/ui/hud_rect.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/hud_layout.h"
#include "platform/ui/hud_screen.h"

#include <algorithm>

namespace platform {

Rect HudRect::RectIn(const Rect& parentRect) const {
  if (fillParent) return parentRect;
  const Vec2 pivotPoint = AnchorPointIn(parentRect) + position;
  // With pivot 0.5 and width 80, the left edge lies 40 before the pivot point.
  return {pivotPoint - pivot * size, size};
}

Vec2 HudRect::AnchorPointIn(const Rect& parentRect) const {
  return parentRect.min + anchor * parentRect.size;
}

float HudRect::FitScaleIn(const Rect& parentRect) const {
  if (!fitInParent) return 1.0f;
  const Rect own = RectIn(parentRect);
  const Vec2 about = AnchorPointIn(parentRect);
  const Vec2 roomMin = parentRect.min + fitMarginMin;
  const Vec2 roomMax = parentRect.Max() - fitMarginMax;
  float scale = 1.0f;
  // Per side: the element's reach beyond the anchor point against the room's.
  for (int axis = 0; axis < 2; ++axis) {
    const float below = about[axis] - own.min[axis];
    const float above = own.Max()[axis] - about[axis];
    // A reach of 100 with 50 of room gives 0.5. A side without reach sets no limit, which also
    // avoids dividing by zero; an anchor point outside the room gives 0.
    if (below > 0.0f) scale = std::min(scale, std::max(0.0f, about[axis] - roomMin[axis]) / below);
    if (above > 0.0f) scale = std::min(scale, std::max(0.0f, roomMax[axis] - about[axis]) / above);
  }
  return scale;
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
  const HudPlacement placement = ParentPlacementOf(Object());
  // `position` is in unzoomed units, so the parents' zoom is undone first: at scale 0.5 without
  // offset, 100 becomes 200.
  position = placement.zoom.Undo(hudPoint) - AnchorPointIn(placement.rect);
}

Rect HudSpaceRectOf(const SceneObject& object) {
  return HudPlacementOf(object).Placed();
}

KELVARRA_REGISTER_TYPE(HudRect) {
  t.Field("anchor", &HudRect::anchor);
  t.Field("pivot", &HudRect::pivot);
  t.Field("position", &HudRect::position);
  t.Field("size", &HudRect::size);
  t.Field("fillParent", &HudRect::fillParent);
  t.Field("fitInParent", &HudRect::fitInParent);
  t.Field("fitMarginMin", &HudRect::fitMarginMin);
  t.Field("fitMarginMax", &HudRect::fitMarginMax);
}

}  // namespace platform

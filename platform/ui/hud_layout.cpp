/*
 * Places HUD objects in root HUD space, from two directions that share PlaceHudChild. LayOutHud
 * walks down from the root and lists the elements in draw order, while HudPlacementOf and
 * ParentPlacementOf call each other up the parent chain for a single object. Rectangles stay
 * unzoomed along the way; the zoom travels beside them and is applied only to the finished
 * rectangle.
 */
#include "platform/ui/hud_layout.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/hud_rect.h"
#include "platform/ui/hud_root.h"

namespace platform {

HudPlacement PlaceHudChild(const SceneObject& child, const HudPlacement& parent) {
  const HudRect* rect = child.Get<HudRect>();
  if (!rect) return parent;
  HudPlacement placed{rect->RectIn(parent.rect), parent.zoom};
  if (rect->fitInParent) {
    const float scale = rect->FitScaleIn(parent.rect);
    // The anchor point is in unzoomed coordinates, so the child's shrink goes inside the parent's
    // zoom: 0.5 under a parent at 0.8 gives 0.4.
    if (scale < 1.0f) placed.zoom = parent.zoom.After(scale, rect->AnchorPointIn(parent.rect));
  }
  return placed;
}

namespace {

// The whole root, unzoomed.
HudPlacement RootPlacement(const SceneObject& object) {
  return {CurrentHudScreen(object.GetScene().GetEngine()).RootRect(), {}};
}

}  // namespace

HudPlacement ParentPlacementOf(const SceneObject& object) {
  const SceneObject* parent = object.Parent();
  return parent ? HudPlacementOf(*parent) : RootPlacement(object);
}

HudPlacement HudPlacementOf(const SceneObject& object) {
  if (object.Get<HudRoot>()) return RootPlacement(object);
  return PlaceHudChild(object, ParentPlacementOf(object));
}

namespace {

void LayOutChildren(SceneObject& parent, const HudPlacement& placement,
                    std::vector<HudElement>& out) {
  for (SceneObject* child : parent.Children()) {
    // ActiveSelf is enough: LayOutHud has checked the root's hierarchy, and an inactive parent has
    // already cut off its subtree.
    if (!child->ActiveSelf()) continue;
    const HudPlacement placed = PlaceHudChild(*child, placement);
    out.push_back({child, placed.Placed(), placed.zoom.scale});
    LayOutChildren(*child, placed, out);
  }
}

}  // namespace

std::vector<HudElement> LayOutHud(const HudRoot& root) {
  std::vector<HudElement> elements;
  SceneObject& object = root.Object();
  if (!object.ActiveInHierarchy() || object.Destroying()) return elements;
  const HudPlacement placement{root.Screen().RootRect(), {}};
  elements.push_back({&object, placement.rect});
  LayOutChildren(object, placement, elements);
  return elements;
}

}  // namespace platform

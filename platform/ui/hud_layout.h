#pragma once
// The laid-out elements of a HUD tree, in draw order.

#include "platform/core/math.h"
#include "platform/ui/rect.h"

#include <vector>

namespace platform {

class HudRoot;
class SceneObject;

// A uniform scale about a point: p becomes offset + scale × p.
struct HudZoom {
  float scale = 1.0f;
  Vec2 offset{0.0f};

  Vec2 Apply(Vec2 point) const { return offset + point * scale; }
  Rect Apply(const Rect& rect) const { return {Apply(rect.min), rect.size * scale}; }
  Vec2 Undo(Vec2 point) const { return (point - offset) / scale; }
  // A scale of `by` about `centre` first, then this zoom.
  HudZoom After(float by, Vec2 centre) const {
    return {scale * by, offset + centre * (scale * (1.0f - by))};
  }
};

// Where an object lies in root HUD space: its rectangle as its HudRect places it in its parent's,
// then shrunk by the zoom of the elements above it and itself that fit in their parents (see
// HudRect::fitInParent).
struct HudPlacement {
  Rect rect;
  HudZoom zoom;

  Rect Placed() const { return zoom.Apply(rect); }
};

// The placement of `child` when its parent's is `parent`.
HudPlacement PlaceHudChild(const SceneObject& child, const HudPlacement& parent);
// The placement of `object` through its chain of parents: the whole root for the HudRoot's object.
HudPlacement HudPlacementOf(const SceneObject& object);
// The placement `object` lays out in: its parent's, or the whole root for an object without one.
HudPlacement ParentPlacementOf(const SceneObject& object);

struct HudElement {
  SceneObject* object;
  Rect hudRect;  // root HUD space, as it is drawn and touched
  // The zoom's scale: how much smaller than designed its content draws.
  float scale = 1.0f;
};

// The root's object and every object below it that is active and not being destroyed, parents
// before their children and siblings in order: the draw order, back to front. Each comes with the
// rectangle its widgets occupy (see HudSpaceRectOf). Valid until the tree changes.
std::vector<HudElement> LayOutHud(const HudRoot& root);

}  // namespace platform

#pragma once
// HudRect: an element's rectangle within its parent's. The element hangs from an anchor point of
// the parent rectangle; its pivot sits `position` HUD units away from that point. An element that
// fills its parent takes the parent's rectangle instead (a backdrop that covers any window).
//
// An element that fits in its parent and would stand out of the parent's rectangle, less the
// margins, draws and takes touches smaller, with everything under it, shrunk about its anchor point
// until it fits (a tall card in a short landscape window).
//
// The parent rectangle is the parent object's HudRect, the whole root for the HudRoot's object, or,
// for an object with neither, that object's own parent rectangle (a plain grouping object). A
// HudRect on the HudRoot's own object is ignored; the object's transform plays no part in layout.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace platform {

class HudRect : public Behaviour {
 public:
  // Point of the parent rectangle, 0..1 per axis: (0, 0) its bottom-left, (1, 1) its top-right.
  Vec2 anchor{0.5f, 0.5f};
  // The element's own reference point, 0..1 of its size: (0.5, 0.5) its centre.
  Vec2 pivot{0.5f, 0.5f};
  // Offset of the pivot from the anchor point, HUD units.
  Vec2 position{0.0f, 0.0f};
  // HUD units.
  Vec2 size{100.0f, 100.0f};
  // Covers the parent's whole rectangle; anchor, pivot, position and size play no part.
  bool fillParent = false;
  // Shrinks to stay within the parent's rectangle less the margins, HUD units kept free along its
  // left and bottom edges (fitMarginMin) and its right and top edges (fitMarginMax).
  bool fitInParent = false;
  Vec2 fitMarginMin{0.0f, 0.0f};
  Vec2 fitMarginMax{0.0f, 0.0f};

  // This element's rectangle when its parent's is `parentRect`, before any fitting.
  Rect RectIn(const Rect& parentRect) const;
  // The point of `parentRect` the element hangs from.
  Vec2 AnchorPointIn(const Rect& parentRect) const;
  // 1 when the element lies within `parentRect` less the margins or does not fit in its parent,
  // else the scale about its anchor point that makes it fit.
  float FitScaleIn(const Rect& parentRect) const;

  // In root HUD space, through the chain of parents, as drawn and touched.
  Rect HudSpaceRect() const;
  // In screen pixels, min at the top-left corner.
  Rect ScreenRect() const;

  // The pivot's position in root HUD space.
  Vec2 HudPosition() const;
  // Moves the element so its pivot sits at `hudPoint` in root HUD space (a flying coin follows a
  // path given in HUD space whatever its parents are).
  void SetHudPosition(Vec2 hudPoint);
};

// The rectangle, in root HUD space, that `object`'s children lay out in (as drawn, after fitting).
Rect HudSpaceRectOf(const SceneObject& object);

}  // namespace platform

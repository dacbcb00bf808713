#pragma once
// HudScreen: how HUD space maps onto the window's pixels.
//
// The HUD is designed for a 1080 x 1920 portrait reference area; a landscape window (wider than
// tall) takes the same area turned on its side, 1920 x 1080. The HUD scales uniformly so the whole
// area of the window's orientation fits: min(width / 1080, height / 1920) in portrait,
// min(width / 1920, height / 1080) in landscape. The root rectangle is the whole window: screen /
// scale HUD units, at least the area and longer on the axis the window has room to spare on.
// Elements anchored to an edge or corner of the root therefore stay at that edge or corner of the
// window; an element taller than a landscape root can shrink to fit in it (HudRect::fitInParent).
//
// HUD space: origin at the root's bottom-left corner, x right, y up, in HUD units. Screen space:
// pixels, origin at the window's top-left corner, y down.

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace platform {

class Engine;

struct HudScreen {
  static constexpr Vec2 kReferenceSize{1080.0f, 1920.0f};

  // The reference area in the orientation of a window of `screenPixels`.
  static Vec2 ReferenceSizeFor(Vec2 screenPixels);

  Vec2 pixels = kReferenceSize;
  float pixelsPerUnit = 1.0f;

  // The mapping for a window of `screenPixels` (each side positive).
  static HudScreen ForPixels(Vec2 screenPixels);

  // The root rectangle in HUD units: min (0, 0), the whole window.
  Rect RootRect() const { return {Vec2(0.0f), pixels / pixelsPerUnit}; }
  Vec2 ToPixels(Vec2 hudPoint) const;
  Vec2 FromPixels(Vec2 screenPixels) const;
  // A HUD-space rectangle as a pixel rectangle (min is its top-left corner).
  Rect ToPixels(const Rect& hudRect) const;
};

// The mapping for the engine's screen: the size Input reports, or the reference size without one.
HudScreen CurrentHudScreen(const Engine& engine);

}  // namespace platform

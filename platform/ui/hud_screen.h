#pragma once
// HudScreen: how HUD space maps onto the window's pixels.
//
// The HUD is designed for a 1080 x 1920 reference area. It scales uniformly by
// min(screenWidth / 1080, screenHeight / 1920), so the whole reference area always fits, and the
// root rectangle is the whole window: screen / scale HUD units, at least 1080 x 1920 and longer on
// the axis the window has room to spare on (a landscape window gets a wide root). Elements anchored
// to an edge or corner of the root therefore stay at that edge or corner of the window.
//
// HUD space: origin at the root's bottom-left corner, x right, y up, in HUD units. Screen space:
// pixels, origin at the window's top-left corner, y down.

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace platform {

class Engine;

struct HudScreen {
  static constexpr Vec2 kReferenceSize{1080.0f, 1920.0f};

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

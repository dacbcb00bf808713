#pragma once
// HudDrawItem: one thing the renderer draws for the HUD, as plain data.

#include "platform/core/math.h"
#include "platform/ui/rect.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

#include <string>

namespace platform {

// A shadow is the soft shade under a floating picture: its shape's rectangle, moved down.
enum class HudDrawKind { kPanel, kImage, kText, kSlider, kShadow };

struct HudDrawItem {
  HudDrawKind kind = HudDrawKind::kPanel;
  // Pixels, min at the top-left corner.
  Rect screenRect;
  // Panel colour, image colour (sprite colour times tint), text colour or slider background.
  ColorRgba color{1.0f};
  // Slider only: the filled part's colour.
  ColorRgba fillColor{1.0f};
  // Image and shadow: the picture's shape; nullptr draws a plain rectangle.
  const Sprite* sprite = nullptr;
  // Image and shadow of a rounded rectangle: the corners' radius, pixels.
  float cornerRadiusPixels = 0.0f;
  // Shadow only: the width over which its edge fades out, pixels.
  float blurPixels = 0.0f;
  // Text only.
  std::string text;
  float fontSizePixels = 0.0f;
  TextAlignment alignment = TextAlignment::kCenter;
  // Text only: in the font's bold weight.
  bool bold = false;
  // Slider only: the filled share of the width from the left, 0..1.
  float fillFraction = 0.0f;
  // Drawn as part of a button that is held down under the touch.
  bool pressed = false;
};

}  // namespace platform

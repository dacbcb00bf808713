#pragma once
// HudDrawItem: one thing the renderer draws for the HUD, as plain data.

#include "platform/core/math.h"
#include "platform/ui/rect.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

#include <string>

namespace platform {

enum class HudDrawKind { kPanel, kImage, kText, kSlider };

struct HudDrawItem {
  HudDrawKind kind = HudDrawKind::kPanel;
  // Pixels, min at the top-left corner.
  Rect screenRect;
  // Panel colour, image colour (sprite colour times tint), text colour or slider background.
  ColorRgba color{1.0f};
  // Slider only: the filled part's colour.
  ColorRgba fillColor{1.0f};
  // Image only: the picture's shape; nullptr draws a plain rectangle.
  const Sprite* sprite = nullptr;
  // Text only.
  std::string text;
  float fontSizePixels = 0.0f;
  TextAlignment alignment = TextAlignment::kCenter;
  // Slider only: the filled share of the width from the left, 0..1.
  float fillFraction = 0.0f;
  // Drawn as part of a button that is held down under the touch.
  bool pressed = false;
};

}  // namespace platform

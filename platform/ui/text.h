#pragma once
// Text: a one-line label inside its rectangle, centred vertically.

#include "platform/core/math.h"
#include "platform/ui/hud_widget.h"

#include <string>

namespace platform {

enum class TextAlignment { kLeft, kCenter, kRight };

class Text : public HudWidget {
 public:
  std::string text;
  // Glyph height in HUD units.
  float fontSize = 48.0f;
  ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
  TextAlignment alignment = TextAlignment::kCenter;
  // The font's bold weight, for titles, buttons and amounts; the regular one otherwise.
  bool bold = false;

  bool Draw(HudDrawItem& item, float pixelsPerUnit) const override;
};

}  // namespace platform

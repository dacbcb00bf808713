/*
 * Copies a label's content and style into a draw item, converting only the font size to pixels,
 * and registers the label's fields and alignment names.
 */
#include "platform/ui/text.h"

#include "platform/content/type_registrar.h"
#include "platform/ui/hud_draw_item.h"

namespace platform {

bool Text::Draw(HudDrawItem& item, float pixelsPerUnit) const {
  item.kind = HudDrawKind::kText;
  item.text = text;
  // A 48-unit font at 0.5 pixels per unit is 24 pixels high.
  item.fontSizePixels = fontSize * pixelsPerUnit;
  item.color = color;
  item.alignment = alignment;
  item.bold = bold;
  return true;
}

KELVARRA_REGISTER_ENUM(TextAlignment) {
  e.Value("left", TextAlignment::kLeft);
  e.Value("center", TextAlignment::kCenter);
  e.Value("right", TextAlignment::kRight);
}

KELVARRA_REGISTER_TYPE(Text) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("color", &Text::color);
  t.Field("alignment", &Text::alignment);
  t.Field("bold", &Text::bold);
}

}  // namespace platform

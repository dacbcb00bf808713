#include "platform/ui/text.h"

#include "platform/ui/hud_draw_item.h"

namespace platform {

bool Text::Draw(HudDrawItem& item, float pixelsPerUnit) const {
  item.kind = HudDrawKind::kText;
  item.text = text;
  item.fontSizePixels = fontSize * pixelsPerUnit;
  item.color = color;
  item.alignment = alignment;
  return true;
}

}  // namespace platform

#include "platform/ui/panel.h"

#include "platform/ui/hud_draw_item.h"

namespace platform {

bool Panel::Draw(HudDrawItem& item, float /*pixelsPerUnit*/) const {
  item.kind = HudDrawKind::kPanel;
  item.color = color;
  return true;
}

}  // namespace platform

/*
 * Fills a draw item as a plain coloured panel, with no use for the pixel scale, and registers the
 * panel's fields.
 */
#include "platform/ui/panel.h"

#include "platform/content/type_registrar.h"
#include "platform/ui/hud_draw_item.h"

namespace platform {

bool Panel::Draw(HudDrawItem& item, float /*pixelsPerUnit*/) const {
  item.kind = HudDrawKind::kPanel;
  item.color = color;
  return true;
}

KELVARRA_REGISTER_TYPE(Panel) {
  t.Field("color", &Panel::color);
  t.Field("raycastTarget", &Panel::raycastTarget);
}

}  // namespace platform

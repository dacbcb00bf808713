#include "platform/ui/image.h"

#include "platform/ui/hud_draw_item.h"

namespace platform {

bool Image::Draw(HudDrawItem& item, float /*pixelsPerUnit*/) const {
  item.kind = HudDrawKind::kImage;
  item.sprite = sprite;
  item.color = sprite ? sprite->color * color : color;
  return true;
}

}  // namespace platform

#include "platform/ui/image.h"

#include "platform/content/type_registrar.h"
#include "platform/ui/hud_draw_item.h"

namespace platform {

bool Image::Draw(HudDrawItem& item, float /*pixelsPerUnit*/) const {
  item.kind = HudDrawKind::kImage;
  item.sprite = sprite;
  item.color = sprite ? sprite->color * color : color;
  return true;
}

KELVARRA_REGISTER_TYPE(Image) {
  t.Field("sprite", &Image::sprite);
  t.Field("color", &Image::color);
  t.Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace platform

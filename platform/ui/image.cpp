/*
 * Fills a draw item with a sprite, its tinted colour and, for rounded rectangles, a corner radius
 * in pixels.
 */
#include "platform/ui/image.h"

#include "platform/content/type_registrar.h"
#include "platform/ui/hud_draw_item.h"

#include <algorithm>

namespace platform {

bool Image::Draw(HudDrawItem& item, float pixelsPerUnit) const {
  item.kind = HudDrawKind::kImage;
  item.sprite = sprite;
  item.color = sprite ? sprite->color * color : color;
  if (sprite && sprite->shape == SpriteShape::kRoundedRectangle) {
    // Needs the item's rectangle set beforehand. At one pixel per unit a 200 x 100 image gets
    // radius 15, while 600 x 400 would give 60 and is capped at 40.
    const Vec2 size = item.screenRect.size;
    item.cornerRadiusPixels =
        std::min(0.15f * std::min(size.x, size.y), kMaxCornerRadiusUnits * pixelsPerUnit);
  }
  return true;
}

KELVARRA_REGISTER_TYPE(Image) {
  t.Field("sprite", &Image::sprite);
  t.Field("color", &Image::color);
  t.Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace platform

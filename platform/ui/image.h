#pragma once
// Image: a sprite drawn over its rectangle, tinted by a colour.

#include "platform/core/math.h"
#include "platform/ui/hud_widget.h"
#include "platform/ui/sprite.h"

namespace platform {

class Image : public HudWidget {
 public:
  // The picture, an asset that outlives the scene; nullptr draws a plain rectangle.
  const Sprite* sprite = nullptr;
  // Multiplies the sprite's colour.
  ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
  // Off by default, so decorations and icons never swallow touches; set it to make the image
  // stop touches like a panel.
  bool raycastTarget = false;

  bool CatchesTouch() const override { return raycastTarget; }
  bool Draw(HudDrawItem& item, float pixelsPerUnit) const override;
};

}  // namespace platform

#pragma once
// Panel: a filled rectangle behind other widgets. Show or hide it with its object's active flag.

#include "platform/core/math.h"
#include "platform/ui/hud_widget.h"

namespace platform {

class Panel : public HudWidget {
 public:
  ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
  // A panel stops touches from reaching what lies below it unless this is cleared.
  bool raycastTarget = true;

  bool CatchesTouch() const override { return raycastTarget; }
  bool Draw(HudDrawItem& item, float pixelsPerUnit) const override;
};

}  // namespace platform

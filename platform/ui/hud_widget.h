#pragma once
// HudWidget: the base of the HUD's widgets. A widget belongs to the HUD tree of its object and
// takes that object's rectangle; it may catch touches and may draw.

#include "platform/core/behaviour.h"

namespace platform {

struct HudDrawItem;

class HudWidget : public Behaviour {
 public:
  // Enabled, on an object that is active in the hierarchy and not being destroyed. Hidden widgets
  // neither draw nor catch touches.
  bool Shown() const;

  // Whether a touch landing on this widget's rectangle stops here rather than reaching what lies
  // below it.
  virtual bool CatchesTouch() const { return false; }
  // Whether a touch this widget catches still reaches the board (the board's drag surface).
  virtual bool LetsTouchReachBoard() const { return false; }

  // Fills the widget's part of `item` (kind, colours, content); the draw list has set the rectangle
  // and pressed state. `pixelsPerUnit` converts HUD units such as font sizes to pixels. Returns
  // false when the widget draws nothing.
  virtual bool Draw(HudDrawItem& /*item*/, float /*pixelsPerUnit*/) const { return false; }
};

}  // namespace platform

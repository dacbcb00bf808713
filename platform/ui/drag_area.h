#pragma once
// DragArea: a surface for the drag gesture. When a press that went down on it becomes a drag it
// raises onBeginDrag, and onEndDrag when that drag's touch is released. Touches on it still count
// as touches of the board, so a full-screen drag area under the HUD's buttons serves the board.

#include "platform/core/signal_list.h"
#include "platform/ui/hud_widget.h"

namespace platform {

class DragArea : public HudWidget {
 public:
  SignalList onBeginDrag;
  // Raised for every begun drag, even if the area was hidden meanwhile, so begin and end pair up.
  SignalList onEndDrag;

  // Between its begin and its end.
  bool Dragging() const { return dragging_; }

  bool CatchesTouch() const override { return true; }
  bool LetsTouchReachBoard() const override { return true; }

 private:
  bool dragging_ = false;
  friend class HudSystem;
};

}  // namespace platform

#pragma once
// HudSystem: the scene's HUD touch handling and the list of its HUD trees.
//
// Ordering: Input invokes OnSampled at the end of frame step 1, once the frame's touch state is
// latched and before any component starts or runs its frame hook. The system does its work there,
// so by the time the game's every-frame hooks read Input, a touch that went to the HUD is already
// marked (Input::TouchOverHud) and the HUD's clicks and drag begin/end have been raised. This does
// not depend on creation order or start priorities.
//
// Each frame it hit-tests the touch against the shown widgets that catch touches, top-most first
// (later roots, later siblings and deeper children lie on top); a widget that lets the touch reach
// the board (a drag area) takes it only where no widget that keeps touches lies, in any root. A
// press goes to the nearest shown, interactable Button or shown DragArea at or above the widget
// hit. A press caught by anything but a drag area goes to the HUD: it is marked and never reaches
// the board. A button clicks when the touch is released over it again; a drag area raises its
// drag's begin and end. The held button looks pressed while the touch stays over it (see Button).
//
// The system is made on first use, scene.System<HudSystem>(), which every HudRoot does when it is
// created. Add the Input service to the engine before the scene's HUD is created.

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/ui/hud_draw_item.h"

#include <vector>

namespace platform {

class Button;
class DragArea;
class HudRoot;
class HudWidget;
class Input;

class HudSystem : public SceneSystem {
 public:
  explicit HudSystem(Scene& scene);

  // Called by HudRoot when it is created.
  void Add(HudRoot& root);
  // The shown roots, back to front: by sort order, then by creation.
  std::vector<HudRoot*> Roots() const;

  // The top-most shown widget at `screenPixels` that keeps touches from the board, else the
  // top-most that catches them and lets them through, or nullptr.
  HudWidget* HitTest(Vec2 screenPixels) const;

  // Every shown root's draw items, back to front.
  std::vector<HudDrawItem> DrawList() const;

 private:
  // `now` is the clock's unscaled time, which a button's spring runs on.
  void OnInputSampled(Input& input, double now);

  std::vector<Ref<HudRoot>> roots_;
  Ref<Button> pressedButton_;  // the button the current touch went down on
  Ref<DragArea> pressedArea_;  // the drag area the current touch went down on
  Subscription sampled_;
};

}  // namespace platform

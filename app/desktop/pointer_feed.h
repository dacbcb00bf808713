#pragma once
// PointerFeed: turns SDL's mouse and touch events into the Input service's primary touch, in
// drawable pixels with the origin at the top-left corner.
//
// The left mouse button and the first finger down are the primary touch; while one of them holds
// it, the other and any further fingers are ignored until it is released. Mouse motion counts only
// while the button is held. Mouse events SDL makes up from touches are skipped, as the finger
// events already carry them. Mouse positions come in window units and are scaled to drawable
// pixels; finger positions come normalised to the window and are multiplied by the drawable size.

#include "platform/core/math.h"

#include <SDL.h>

namespace platform {
class Input;
}

namespace app::desktop {

class PointerFeed {
 public:
  // Forwards `event` to `input` if it concerns the primary touch; other events are ignored.
  // `drawableScale` is drawable pixels per window unit, `drawableSize` the drawable in pixels.
  void Handle(const SDL_Event& event, platform::Vec2 drawableScale, platform::Vec2 drawableSize,
              platform::Input& input);

  // Releases a held touch where it last was; for when the window loses focus mid-press and the
  // release would never arrive.
  void ReleaseHeld(platform::Input& input);

  // Whether a mouse button or finger holds the primary touch.
  bool Held() const { return holder_ != Holder::kNone; }

 private:
  enum class Holder { kNone, kMouse, kFinger };

  void Press(platform::Input& input, Holder holder, platform::Vec2 pixels);
  void Move(platform::Input& input, platform::Vec2 pixels);
  void Release(platform::Input& input, platform::Vec2 pixels);

  Holder holder_ = Holder::kNone;
  SDL_FingerID finger_ = 0;
  platform::Vec2 lastPosition_{0.0f};
};

}  // namespace app::desktop

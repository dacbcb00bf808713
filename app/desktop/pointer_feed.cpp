/*
 * Runs a small state machine over SDL events: a press is accepted only when nothing holds the
 * touch, and moves and releases only from the current holder. Handle filters each event and
 * converts its position to pixels, then Press, Move or Release updates the stored state before
 * calling the input service.
 */
#include "app/desktop/pointer_feed.h"

#include "platform/input/input.h"

namespace app::desktop {

namespace {

using platform::Vec2;

Vec2 MousePixels(int x, int y, Vec2 drawableScale) {
  return Vec2(static_cast<float>(x), static_cast<float>(y)) * drawableScale;
}

Vec2 FingerPixels(const SDL_TouchFingerEvent& finger, Vec2 drawableSize) {
  // Multiplies per axis: a finger at (0.5, 0.25) on a 1920 × 1080 drawable lands at (960, 270).
  return Vec2(finger.x, finger.y) * drawableSize;
}

}  // namespace

void PointerFeed::Press(platform::Input& input, Holder holder, Vec2 pixels) {
  holder_ = holder;
  lastPosition_ = pixels;
  input.PressPrimary(pixels);
}

void PointerFeed::Move(platform::Input& input, Vec2 pixels) {
  lastPosition_ = pixels;
  input.MovePrimary(pixels);
}

void PointerFeed::Release(platform::Input& input, Vec2 pixels) {
  holder_ = Holder::kNone;
  lastPosition_ = pixels;
  input.ReleasePrimary(pixels);
}

void PointerFeed::ReleaseHeld(platform::Input& input) {
  // Release clears the holder, so a second call does nothing and a late button or finger release
  // is dropped by the holder checks in Handle.
  if (holder_ != Holder::kNone) Release(input, lastPosition_);
}

void PointerFeed::Handle(const SDL_Event& event, Vec2 drawableScale, Vec2 drawableSize,
                         platform::Input& input) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      if (holder_ != Holder::kNone) return;
      Press(input, Holder::kMouse, MousePixels(event.button.x, event.button.y, drawableScale));
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || holder_ != Holder::kMouse) return;
      Move(input, MousePixels(event.motion.x, event.motion.y, drawableScale));
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      // A button-up whose press was ignored, say because a finger held the touch, must not end
      // that finger's touch.
      if (holder_ != Holder::kMouse) return;
      Release(input, MousePixels(event.button.x, event.button.y, drawableScale));
      return;
    case SDL_FINGERDOWN:
      if (holder_ != Holder::kNone) return;
      // Remembered so that later motion and release events of other fingers can be told apart from
      // this one's.
      finger_ = event.tfinger.fingerId;
      Press(input, Holder::kFinger, FingerPixels(event.tfinger, drawableSize));
      return;
    case SDL_FINGERMOTION:
      if (holder_ != Holder::kFinger || event.tfinger.fingerId != finger_) return;
      Move(input, FingerPixels(event.tfinger, drawableSize));
      return;
    case SDL_FINGERUP:
      if (holder_ != Holder::kFinger || event.tfinger.fingerId != finger_) return;
      Release(input, FingerPixels(event.tfinger, drawableSize));
      return;
    default:
      return;
  }
}

}  // namespace app::desktop

/*
 * Checks how SDL mouse and finger events become the single touch that the game's input knows. Each
 * test hands events to PointerFeed::Handle, which passes them on to an Input; OnFrameBegin then
 * samples them, and the touch is queried as a frame would see it. Whichever pointer goes down
 * first owns the touch until it lifts, and others are ignored meanwhile. Events must come before
 * the OnFrameBegin that is to show them.
 */
#include "app/desktop/pointer_feed.h"

#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::desktop {
namespace {

using platform::Vec2;

// `which` names the mouse that sent the event; SDL_TOUCH_MOUSEID there marks a mouse event that
// SDL made up from a finger.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}
SDL_Event MouseDown(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  return MouseButton(SDL_MOUSEBUTTONDOWN, x, y, button, which);
}
SDL_Event MouseUp(int x, int y) {
  return MouseButton(SDL_MOUSEBUTTONUP, x, y);
}
SDL_Event MouseMove(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}
// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's window
// units.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// Window units are half the drawable's pixels, as on a high-DPI screen.
constexpr Vec2 kScale{2.0f, 2.0f};
// Turns finger fractions into pixels: (0.5, 0.25) lands at (540, 480). Mouse positions are
// multiplied by kScale instead, so (100, 200) lands at (200, 400).
constexpr Vec2 kDrawable{1080.0f, 1920.0f};

// The expected values are those after one OnFrameBegin. `down` tells of a press within the frame
// and `held` of a touch still down at its end, so a quick click gives true and false. The position
// stays at zero when no touch began.
struct FeedCase {
  std::string name;
  std::vector<SDL_Event> events;  // all before one frame's sampling
  bool down;
  bool held;
  Vec2 position;
};

TEST(PointerFeed, FeedsThePrimaryTouchInDrawablePixels) {
  const FeedCase cases[] = {
      {"left button", {MouseDown(100, 200)}, true, true, {200.0f, 400.0f}},
      {"drag", {MouseDown(100, 200), MouseMove(150, 260)}, true, true, {300.0f, 520.0f}},
      {"click", {MouseDown(100, 200), MouseUp(110, 200)}, true, false, {220.0f, 400.0f}},
      {"right button", {MouseDown(100, 200, SDL_BUTTON_RIGHT)}, false, false, {0.0f, 0.0f}},
      {"hover", {MouseMove(100, 200)}, false, false, {0.0f, 0.0f}},
      {"mouse made up from a touch",
       {MouseDown(100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
       false,
       false,
       {0.0f, 0.0f}},
      {"finger", {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)}, true, true, {540.0f, 480.0f}},
      {"finger moves",
       {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f)},
       true,
       true,
       {270.0f, 960.0f}},
      {"second finger ignored",
       {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
        Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), Finger(SDL_FINGERUP, 8, 0.2f, 0.2f)},
       true,
       true,
       {540.0f, 480.0f}},
      {"first finger lifts",
       {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
       true,
       false,
       {540.0f, 960.0f}},
      {"mouse while a finger holds",
       {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), MouseDown(10, 10), MouseUp(10, 10)},
       true,
       true,
       {540.0f, 480.0f}},
  };
  for (const FeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh input and feed for each case, so that a finger left down in one does not own the
    // touch in the next.
    platform::Input input;
    PointerFeed feed;
    for (const SDL_Event& event : c.events)
      feed.Handle(event, kScale, kDrawable, input);
    input.OnFrameBegin();
    EXPECT_EQ(input.TouchDownThisFrame(), c.down);
    EXPECT_EQ(input.TouchHeld(), c.held);
    EXPECT_EQ(feed.Held(), c.held);
    EXPECT_EQ(input.TouchPosition(), c.position);
  }
}

TEST(PointerFeed, ReleaseHeldLetsGoWhereTheTouchLastWas) {
  platform::Input input;
  PointerFeed feed;
  feed.Handle(MouseDown(100, 200), kScale, kDrawable, input);
  feed.Handle(MouseMove(120, 220), kScale, kDrawable, input);
  // Samples the press on its own, so that the release below falls into a later frame.
  input.OnFrameBegin();
  ASSERT_TRUE(input.TouchHeld());

  feed.ReleaseHeld(input);
  input.OnFrameBegin();
  EXPECT_TRUE(input.TouchUpThisFrame());
  // The last move's (120, 220) times the scale of 2; the release brings no position of its own.
  EXPECT_EQ(input.TouchPosition(), Vec2(240.0f, 440.0f));
  EXPECT_FALSE(feed.Held());

  // The button's own release, arriving late, changes nothing.
  feed.Handle(MouseUp(130, 230), kScale, kDrawable, input);
  input.OnFrameBegin();
  EXPECT_FALSE(input.TouchUpThisFrame());
}

}  // namespace
}  // namespace app::desktop

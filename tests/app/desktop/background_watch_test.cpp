/*
 * Feeds hand-built SDL events to a BackgroundWatch and checks when it enters and leaves the
 * background. Handle and SetPageHidden are expected to return true only when the overall state
 * flips, not whenever a reason is added or removed. InBackground then confirms the state itself.
 */
#include "app/desktop/background_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::desktop {
namespace {

SDL_Event Window(SDL_WindowEventID id) {
  // Zeroed first, so the fields a test leaves unset hold no stray values.
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  return event;
}

SDL_Event Application(SDL_EventType type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

TEST(BackgroundWatch, EachWayIntoTheBackgroundPausesAndItsWayBackResumes) {
  const struct {
    const char* name;
    SDL_Event away;
    SDL_Event back;
  } cases[] = {
      {"focus", Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
      {"minimised, maximised", Window(SDL_WINDOWEVENT_MINIMIZED),
       Window(SDL_WINDOWEVENT_MAXIMIZED)},
      {"hidden", Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_SHOWN)},
      {"hidden, restored", Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_RESTORED)},
      {"system, will", Application(SDL_APP_WILLENTERBACKGROUND),
       Application(SDL_APP_WILLENTERFOREGROUND)},
      {"system, did", Application(SDL_APP_DIDENTERBACKGROUND),
       Application(SDL_APP_DIDENTERFOREGROUND)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh watch per case, so a reason left over from one pair cannot mask a failure in the
    // next.
    BackgroundWatch watch;
    EXPECT_FALSE(watch.InBackground());
    EXPECT_TRUE(watch.Handle(c.away));
    EXPECT_TRUE(watch.InBackground());
    EXPECT_FALSE(watch.Handle(c.away)) << "a repeated event changes nothing";
    EXPECT_TRUE(watch.Handle(c.back));
    EXPECT_FALSE(watch.InBackground());
  }
}

TEST(BackgroundWatch, StaysInTheBackgroundUntilEveryReasonHasGone) {
  BackgroundWatch watch;
  EXPECT_TRUE(watch.Handle(Application(SDL_APP_WILLENTERBACKGROUND)));
  EXPECT_FALSE(watch.Handle(Window(SDL_WINDOWEVENT_HIDDEN)));
  EXPECT_FALSE(watch.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_FALSE(watch.SetPageHidden(true));
  // The way in was announced by the "will" event and the way out by the "did" event: either
  // foreground event must end the system's reason. Three others still hold, so the result is
  // false.
  EXPECT_FALSE(watch.Handle(Application(SDL_APP_DIDENTERFOREGROUND)));
  EXPECT_FALSE(watch.Handle(Window(SDL_WINDOWEVENT_SHOWN)));
  EXPECT_FALSE(watch.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED)));
  EXPECT_TRUE(watch.InBackground());
  // The hidden page is the last of four reasons, so clearing it flips the state.
  EXPECT_TRUE(watch.SetPageHidden(false));
  EXPECT_FALSE(watch.InBackground());
}

TEST(BackgroundWatch, OtherEventsChangeNothing) {
  BackgroundWatch watch;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // The window events here share their type with the ones that matter and differ only in the
  // window event id.
  for (const SDL_Event& event :
       {motion, Window(SDL_WINDOWEVENT_RESIZED), Window(SDL_WINDOWEVENT_EXPOSED),
        Window(SDL_WINDOWEVENT_LEAVE), Application(SDL_APP_LOWMEMORY)}) {
    EXPECT_FALSE(watch.Handle(event));
  }
  EXPECT_FALSE(watch.InBackground());
}

}  // namespace
}  // namespace app::desktop

#pragma once
// BackgroundWatch: whether the game is out of the player's sight, from SDL's window and
// application events and the web page's visibility. It is in the background while any of these
// holds: the window has lost the focus, is minimised or hidden; the system has sent the
// application to the background (a phone's home button or app switcher); the page is hidden (web
// build). The front end pauses the game on the way into the background, which makes every save
// durable, and resumes it on the way out.

#include <SDL.h>

namespace app::desktop {

class BackgroundWatch {
 public:
  // Takes note of a window or application event (others are ignored); true when it changed
  // whether the game is in the background.
  bool Handle(const SDL_Event& event);
  // The page was hidden or shown again; true when that changed whether the game is in the
  // background.
  bool SetPageHidden(bool hidden);
  bool InBackground() const;

 private:
  bool unfocused_ = false;
  bool minimized_ = false;
  bool hidden_ = false;
  bool systemBackground_ = false;
  bool pageHidden_ = false;
};

}  // namespace app::desktop

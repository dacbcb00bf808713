#include "app/desktop/background_watch.h"

namespace app::desktop {

bool BackgroundWatch::InBackground() const {
  return unfocused_ || minimized_ || hidden_ || systemBackground_ || pageHidden_;
}

bool BackgroundWatch::Handle(const SDL_Event& event) {
  const bool before = InBackground();
  if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERBACKGROUND) {
    // A phone announces the background before it suspends the process: the pause comes at the
    // first word of it, while there is still time to save.
    systemBackground_ = true;
  } else if (event.type == SDL_APP_WILLENTERFOREGROUND ||
             event.type == SDL_APP_DIDENTERFOREGROUND) {
    systemBackground_ = false;
  } else if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        unfocused_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        unfocused_ = false;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimized_ = true;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
        hidden_ = true;
        break;
      // A window shown, restored or maximised is neither minimised nor hidden, whichever of these
      // events the window system sends on the way back.
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        minimized_ = false;
        hidden_ = false;
        break;
      default:
        break;
    }
  }
  return InBackground() != before;
}

bool BackgroundWatch::SetPageHidden(bool hidden) {
  const bool before = InBackground();
  pageHidden_ = hidden;
  return InBackground() != before;
}

}  // namespace app::desktop

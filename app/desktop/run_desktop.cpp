/*
 * Rejects unusable options before anything opens, then runs the front end, shuts SDL down and
 * turns the outcome into an exit code.
 */
#include "app/desktop/run_desktop.h"

#include "app/desktop/desktop_front_end.h"
#include "app/desktop/desktop_window.h"
#include "platform/core/log.h"

#include <SDL.h>

namespace app::desktop {

int RunDesktop(platform::Engine& engine, const DesktopOptions& options) {
  if (options.width < 1 || options.height < 1) {
    platform::log::Error("desktop: window size: expected at least 1 x 1, found {} x {}",
                         options.width, options.height);
    return 2;
  }
  // Only a screenshot run needs a last frame to write, so a count of 0 passes in other runs.
  if (!options.screenshotPath.empty() && options.frames < 1) {
    platform::log::Error("desktop: --frames: expected at least 1, found {}", options.frames);
    return 2;
  }
  if (options.reportFrames < 0) {
    platform::log::Error("desktop: --frames: expected at least 1, found {}", options.reportFrames);
    return 2;
  }
  if (options.screenshotPath.empty() && !DesktopWindow::DisplayAvailable()) {
    // A window nobody can see would run until killed.
    platform::log::Error(
        "desktop: no display to show the window on; for a picture run with --screenshot "
        "shot.png --frames 120, or play without a window with --headless --frames 600");
    return 1;
  }
  int exitCode = 1;
  // frontEnd's scope ends with this statement, so what it owns is released before SDL_Quit. A
  // failed Open leaves the code at 1.
  if (auto frontEnd = DesktopFrontEnd::Open(engine, options)) exitCode = frontEnd->Run();
  SDL_Quit();
  return exitCode;
}

}  // namespace app::desktop

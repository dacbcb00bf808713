#pragma once
// The desktop front end's entry point for the kelvarra executable.

#include <filesystem>
#include <functional>

namespace platform {
class Engine;
}

namespace app::desktop {

struct DesktopOptions {
  // The window's initial size in window units; portrait by default.
  int width = 540;
  int height = 960;
  // When set: render `frames` frames at a fixed step of 1/60 s, write the last one to this PNG
  // file and return, instead of running until the window closes.
  std::filesystem::path screenshotPath;
  int frames = 1;
  // When above 0 (and not a screenshot run): run this many frames in real time, then log their
  // frame times (see frame_times.h) and return.
  int reportFrames = 0;
  // Seconds of each simulated step.
  float stepSeconds = 1.0f / 60.0f;
  // A replay in the window: called before every step, false once it has run out (the window then
  // stays on the last frame, or a screenshot run writes it). The window's own touches, focus and
  // size then stay out of the game.
  std::function<bool()> replayStep;
};

// Runs `engine` (services added, boot scene loaded) in a desktop window, adding the SDL_mixer
// audio and game controller haptics backends to its Audio and Haptics services where it has them,
// and taking them out again before returning. Returns the process exit code: 0 once the window is
// closed or the screenshot is written; 1 without a display (for a run that is not a screenshot),
// window or GL context, or when the screenshot cannot be written; 2 for options out of range.
// Each failure logs one line.
int RunDesktop(platform::Engine& engine, const DesktopOptions& options);

}  // namespace app::desktop

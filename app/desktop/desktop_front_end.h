#pragma once
// DesktopFrontEnd: the loop around Engine::Step on a desktop: SDL events to input and the
// application's pause and quit hooks (paused while in the background, see BackgroundWatch), fixed
// steps for the real time elapsed (as many per tick as the game speed asks, see FixedStepLoop), the
// frame drawn and shown. A replay feeds the game instead of the window's events. Vsync paces it
// where the driver has it, else a cap of 60 frames per second, and a QualityGovernor gives up the
// edge smoothing while frames run late; in a browser (the web build) the page's display refresh
// calls each frame. A run that reports its frame times ends after its frames with a log line of
// them (see frame_times.h). A screenshot run instead runs one tick per frame, ignores focus changes
// and keeps every extra, so the same scene always gives the same picture.

#include "app/desktop/background_watch.h"
#include "app/desktop/desktop_renderer.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_times.h"
#include "app/desktop/pointer_feed.h"
#include "app/desktop/quality_governor.h"
#include "app/desktop/run_desktop.h"
#include "platform/core/fixed_step_loop.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class Engine;
}

namespace app::desktop {

class DesktopFrontEnd {
 public:
  static constexpr float kCappedFrameSeconds = 1.0f / 60.0f;

  // Opens the window and renderer and installs the audio and haptics backends; nullptr (logged)
  // without a display, window or GL context.
  static std::unique_ptr<DesktopFrontEnd> Open(platform::Engine& engine,
                                               const DesktopOptions& options);
  // Takes the backends out of the engine's services again and closes the window.
  ~DesktopFrontEnd();
  DesktopFrontEnd(const DesktopFrontEnd&) = delete;
  DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

  // Runs until the window closes or the screenshot is written, then calls the engine's quit hook.
  // Returns the exit code RunDesktop documents. In a browser the page's main loop drives the
  // frames instead, and Run does not return.
  int Run();

  // The page was hidden or shown again (web build); a hidden page pauses the game.
  void SetPageHidden(bool hidden);

 private:
  DesktopFrontEnd(platform::Engine& engine, const DesktopOptions& options)
      : engine_(engine), options_(options), loop_(engine, options.stepSeconds) {}
  void InstallBackends();
  // One frame: events, the steps its real time holds, draw. Returns the exit code once the run is
  // over.
  std::optional<int> Frame();
  // Handles the events queued since the last frame; false once the application should quit.
  bool PumpEvents();
  // Pauses or resumes the game when the background watch's verdict has changed.
  void UpdatePause();
  void SyncScreenSize();
  bool ScreenshotRun() const { return !options_.screenshotPath.empty(); }
  bool Replaying() const { return static_cast<bool>(options_.replayStep); }

  platform::Engine& engine_;
  DesktopOptions options_;
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<DesktopRenderer> renderer_;
  platform::FixedStepLoop loop_;
  PointerFeed pointer_;
  QualityGovernor governor_;
  FrameTimes frameTimes_;  // runs that report them
  bool installedAudio_ = false;
  bool installedHaptics_ = false;
  BackgroundWatch background_;
  bool paused_ = false;
  double ticksPerSecond_ = 1.0;
  uint64_t previousFrame_ = 0;
  int framesDrawn_ = 0;           // screenshot runs
  bool firstFrameShown_ = false;  // web build
};

}  // namespace app::desktop

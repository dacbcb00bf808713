#include "app/desktop/desktop_front_end.h"

#include "app/desktop/gamepad_haptics_backend.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/sdl_mixer_audio_backend.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/fixed_step_loop.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/haptics.h"
#include "platform/services/haptics_recorder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace app::desktop {

#ifdef __EMSCRIPTEN__
namespace {
// The front end the page's running main loop drives.
DesktopFrontEnd* pageFrontEnd = nullptr;
}  // namespace

// Called by the page when it is hidden (another tab, the phone's home screen, closing) and shown
// again: a hidden page pauses the game, which saves its progress durably.
extern "C" EMSCRIPTEN_KEEPALIVE void KelvarraPageHidden(int hidden) {
  if (pageFrontEnd) pageFrontEnd->SetPageHidden(hidden != 0);
}
#endif

void DesktopFrontEnd::SetPageHidden(bool hidden) {
  background_.SetPageHidden(hidden);
  // The release of a press in progress will not reach a hidden page.
  if (auto* input = engine_.FindService<platform::Input>(); input && hidden) {
    pointer_.ReleaseHeld(*input);
  }
  UpdatePause();
}

std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::Open(platform::Engine& engine,
                                                       const DesktopOptions& options) {
  std::unique_ptr<DesktopFrontEnd> frontEnd(new DesktopFrontEnd(engine, options));
  frontEnd->window_ = DesktopWindow::Open({"Kelvarra", options.width, options.height});
  if (!frontEnd->window_) return nullptr;
  frontEnd->governor_ =
      QualityGovernor(frontEnd->window_->Vsync() ? QualityGovernor::kLateFrameSeconds
                                                 : QualityGovernor::kLateUnpacedFrameSeconds);
  std::string error;
  frontEnd->renderer_ = DesktopRenderer::Create(error);
  if (!frontEnd->renderer_) {
    platform::log::Error("desktop: cannot set up rendering: {}", error);
    return nullptr;
  }
  frontEnd->InstallBackends();
  return frontEnd;
}

void DesktopFrontEnd::InstallBackends() {
  if (auto* audio = engine_.FindService<platform::Audio>()) {
    if (auto backend = SdlMixerAudioBackend::Open()) {
      audio->SetBackend(std::move(backend));
      installedAudio_ = true;
    }
  }
  if (auto* haptics = engine_.FindService<platform::Haptics>()) {
    if (auto backend = GamepadHapticsBackend::Open()) {
      haptics->SetBackend(std::move(backend));
      installedHaptics_ = true;
    }
  }
}

DesktopFrontEnd::~DesktopFrontEnd() {
  // The backends hold SDL devices; they go before SDL does, and the services fall back to the
  // engine's own backends.
  if (auto* audio = engine_.FindService<platform::Audio>(); audio && installedAudio_) {
    audio->SetBackend(nullptr);
  }
  if (auto* haptics = engine_.FindService<platform::Haptics>(); haptics && installedHaptics_) {
    haptics->SetBackend(std::make_unique<platform::HapticsRecorder>(&engine_.GetClock()));
  }
  renderer_.reset();
  window_.reset();
}

int DesktopFrontEnd::Run() {
  ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
  previousFrame_ = SDL_GetPerformanceCounter();
  loop_.beforeStep = options_.replayStep;
#ifdef __EMSCRIPTEN__
  // The browser owns the loop: it calls a frame at each display refresh, and the page's own
  // events (hidden, shown) reach the game between frames. This call does not return: the call
  // stack is left as it is, so the engine and the front end live as long as the page.
  if (!ScreenshotRun()) {
    pageFrontEnd = this;
    emscripten_set_main_loop_arg(
        [](void* frontEnd) {
          if (static_cast<DesktopFrontEnd*>(frontEnd)->Frame()) emscripten_cancel_main_loop();
        },
        this, 0, true);
  }
#endif
  std::optional<int> exitCode;
  while (!exitCode)
    exitCode = Frame();
  return *exitCode;
}

std::optional<int> DesktopFrontEnd::Frame() {
  if (!PumpEvents()) {
    engine_.AppQuit();
    return 0;
  }
  const uint64_t frameStart = SDL_GetPerformanceCounter();
  const auto elapsed = static_cast<float>((frameStart - previousFrame_) / ticksPerSecond_);
  previousFrame_ = frameStart;

  SyncScreenSize();
  if (ScreenshotRun()) {
    loop_.Tick();
  } else {
    loop_.Advance(elapsed);
  }
  const platform::Vec2 drawable = window_->DrawableSize();
  renderer_->Render(engine_, drawable);
  if (ScreenshotRun() && (++framesDrawn_ >= options_.frames || loop_.Stopped())) {
    const bool written = WriteScreenshot(options_.screenshotPath, drawable);
    if (written) platform::log::Info("desktop: wrote {}", options_.screenshotPath.string());
    engine_.AppQuit();
    return written ? 0 : 1;
  }
  window_->Swap();
  if (ScreenshotRun()) return std::nullopt;

  const uint64_t frameEnd = SDL_GetPerformanceCounter();
  const double frameSeconds = (frameEnd - frameStart) / ticksPerSecond_;
  governor_.Report(frameSeconds, frameEnd / ticksPerSecond_);
  if (options_.reportFrames > 0) {
    frameTimes_.Add(frameSeconds, elapsed, renderer_->SmoothEdges());
    if (frameTimes_.Count() >= static_cast<size_t>(options_.reportFrames)) {
      platform::log::Info("desktop: {}", frameTimes_.Summary());
      engine_.AppQuit();
      return 0;
    }
  }
  renderer_->SetSmoothEdges(governor_.Smoothing());
#ifdef __EMSCRIPTEN__
  // The page takes its loading screen away once there is a picture to show.
  if (!firstFrameShown_) {
    firstFrameShown_ = true;
    EM_ASM(if (Module.onFirstFrame) Module.onFirstFrame(););
  }
  return std::nullopt;
#endif

  const double restSeconds = kCappedFrameSeconds - frameSeconds;
  if ((!window_->Vsync() || window_->Minimized()) && restSeconds > 0.0) {
    SDL_Delay(static_cast<Uint32>(restSeconds * 1000.0));
  }
  return std::nullopt;
}

bool DesktopFrontEnd::PumpEvents() {
  auto* input = engine_.FindService<platform::Input>();
  const platform::Vec2 scale = window_->DrawableScale();
  const platform::Vec2 drawable = window_->DrawableSize();
  SDL_Event event;
  bool running = true;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) running = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
        input) {
      // The release of a press in progress will not reach this window.
      pointer_.ReleaseHeld(*input);
    }
    if (background_.Handle(event)) UpdatePause();
    if (input && !Replaying()) pointer_.Handle(event, scale, drawable, *input);
  }
  return running;
}

void DesktopFrontEnd::UpdatePause() {
  const bool paused = background_.InBackground();
  if (paused == paused_ || ScreenshotRun() || Replaying()) return;
  paused_ = paused;
  engine_.AppPause(paused);
}

void DesktopFrontEnd::SyncScreenSize() {
  auto* input = engine_.FindService<platform::Input>();
  const platform::Vec2 drawable = window_->DrawableSize();
  if (!Replaying() && input && drawable.x > 0.0f && drawable.y > 0.0f &&
      input->ScreenSize() != drawable) {
    input->SetScreenSize(drawable);
  }
}

}  // namespace app::desktop

#include "app/desktop/desktop_window.h"

#include "platform/core/log.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace app::desktop {

namespace {

[[maybe_unused]] bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The cores this process may run on.
int UsableCores() {
#if defined(__linux__)
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof(cores), &cores) == 0) return std::max(CPU_COUNT(&cores), 1);
#endif
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

// Mesa's software rasteriser starts one thread a core. With few cores the window's own thread
// then leaves them idle while it prepares the next draws, and two more threads keep them busy
// (on two cores a busy frame takes two thirds of the time); with many, eight share the tiles of
// a phone-sized window with less overhead than one a core. A value set by the user stays.
void ChooseSoftwareRasteriserThreads() {
  constexpr const char* kThreads = "LP_NUM_THREADS";
  if (EnvironmentSet(kThreads)) return;
  const std::string threads = std::to_string(std::min(UsableCores() + 2, 8));
  setenv(kThreads, threads.c_str(), 0);
}

}  // namespace

bool DesktopWindow::DisplayAvailable() {
#ifdef __EMSCRIPTEN__
  return true;  // a browser page always has its canvas
#else
  return EnvironmentSet("SDL_VIDEODRIVER") || EnvironmentSet("DISPLAY") ||
         EnvironmentSet("WAYLAND_DISPLAY");
#endif
}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowConfig& config) {
  // No display means rendering offscreen.
  if (!DisplayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    platform::log::Error("desktop: no display ({}); set DISPLAY, or SDL_VIDEODRIVER=offscreen",
                         SDL_GetError());
    return nullptr;
  }
  ChooseSoftwareRasteriserThreads();
  std::unique_ptr<DesktopWindow> window(new DesktopWindow());
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen") platform::log::Info("desktop: no display; rendering offscreen");

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window->window_ = SDL_CreateWindow(
      config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
      config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window->window_) {
    platform::log::Error("desktop: cannot open a {} x {} window ({})", config.width, config.height,
                         SDL_GetError());
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    platform::log::Error("desktop: no OpenGL ES 3.0 context ({})", SDL_GetError());
    return nullptr;
  }
  // The offscreen driver accepts a swap interval but never waits.
  window->vsync_ = SDL_GL_SetSwapInterval(1) == 0 && driver != "offscreen";
  platform::log::Info("desktop: {} on {} ({}), vsync {}",
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)), driver,
                      window->vsync_ ? "on" : "off");
  return window;
}

DesktopWindow::~DesktopWindow() {
#if defined(__SANITIZE_ADDRESS__)
  // Leak check while the GL driver is still loaded: its allocations are reachable now, but once
  // SDL unloads the driver they would be reported at exit as this program's.
  __lsan_do_leak_check();
#endif
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

platform::Vec2 DesktopWindow::WindowSize() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {static_cast<float>(width), static_cast<float>(height)};
}

platform::Vec2 DesktopWindow::DrawableSize() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return {static_cast<float>(width), static_cast<float>(height)};
}

platform::Vec2 DesktopWindow::DrawableScale() const {
  const platform::Vec2 window = WindowSize();
  const platform::Vec2 drawable = DrawableSize();
  return {window.x > 0.0f ? drawable.x / window.x : 1.0f,
          window.y > 0.0f ? drawable.y / window.y : 1.0f};
}

}  // namespace app::desktop

#pragma once
// DesktopWindow: the SDL2 window with its OpenGL ES 3.0 context, resizable and high-DPI aware.
// GL draws in the drawable's pixels; SDL reports mouse positions in the window's units, which
// DrawableScale converts.

#include "platform/core/math.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace app::desktop {

struct WindowConfig {
  std::string title = "Kelvarra";
  // Window units (points on a high-DPI screen).
  int width = 540;
  int height = 960;
};

class DesktopWindow {
 public:
  // Whether a window would be seen: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER names
  // the driver to use. Without one, Open renders offscreen.
  static bool DisplayAvailable();
  // Starts SDL's video and opens the window with a current GL context and vsync where the driver
  // has it. Without DISPLAY (and without SDL_VIDEODRIVER set) it renders with SDL's offscreen
  // driver. It picks the software rasteriser's thread count first, unless the user has. On
  // failure it logs one message (no display, no window, no GL context) and returns nullptr.
  static std::unique_ptr<DesktopWindow> Open(const WindowConfig& config);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  SDL_Window* Handle() const { return window_; }
  // The window's size in window units.
  platform::Vec2 WindowSize() const;
  // The GL drawable's size in pixels.
  platform::Vec2 DrawableSize() const;
  // Drawable pixels per window unit on each axis (1 without high DPI).
  platform::Vec2 DrawableScale() const;
  // Whether buffer swaps wait for the display; when not, the front end caps the frame rate.
  bool Vsync() const { return vsync_; }
  bool Minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

  void Swap() const { SDL_GL_SwapWindow(window_); }

 private:
  DesktopWindow() = default;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
};

}  // namespace app::desktop

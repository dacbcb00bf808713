#pragma once
// EdgeSmoothing: the scene is drawn into a texture of the drawable's size and then copied to
// the window through a post-process that finds edges by the contrast of the pixels' brightness
// around each pixel and blends along them, so mesh silhouettes lose their stairs. It costs a
// fraction of what four samples a pixel would. The texture is made again
// whenever the drawable's size changes.
//
// On a software renderer the pass costs about as much as the rest of a busy frame, so the window
// gives it up while frames run late (see quality_governor.h).

#include "app/desktop/gl_program.h"
#include "platform/core/math.h"

#include <GLES3/gl3.h>

#include <memory>
#include <string>

namespace app::desktop {

class EdgeSmoothing {
 public:
  // Needs a current GL context; on failure returns nullptr and sets `error`.
  static std::unique_ptr<EdgeSmoothing> Create(std::string& error);
  ~EdgeSmoothing();
  EdgeSmoothing(const EdgeSmoothing&) = delete;
  EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

  // Binds the offscreen target, sized to `sizePixels`; false (the window's framebuffer bound
  // instead) when the driver refuses a target of that size.
  bool Bind(platform::Vec2 sizePixels);
  // Draws the smoothed picture into the window's framebuffer and leaves that bound.
  void Resolve() const;

 private:
  EdgeSmoothing() = default;
  void Release();

  std::unique_ptr<GlProgram> program_;
  GLuint vertexArray_ = 0;
  GLuint framebuffer_ = 0;
  GLuint color_ = 0;  // texture
  GLuint depth_ = 0;  // renderbuffer
  GLsizei width_ = 0;
  GLsizei height_ = 0;
};

}  // namespace app::desktop

#pragma once
// The HUD's shaders: two programs over one vertex layout. Each quad carries a shape code. The
// basic program draws what covers most of the screen cheaply: text sampling the glyph atlas,
// plain rectangles, rounded rectangles (the corner radius in the quad's uv), circles and soft
// drop shadows (radius and blur in the uv). The icon program draws every other sprite shape as a
// signed distance function over the quad; a software renderer runs every branch of a shader for
// every pixel, so keeping the icons' branches out of the large plates saves most of the HUD's
// cost. Shapes are anti-aliased over one screen pixel.
//
// Shapes fill their rectangle and stretch with it, as a picture would. Icons are drawn in the
// sprite's colour with inner details (the coin's rim, the lock's keyhole, the phone's screen,
// the hand's outline, the crystal's lower facet, the arrow on the shop's bag, the tick on the
// task board) in a darker shade of it.

#include "platform/ui/sprite.h"

#include <cstdint>
#include <string>

namespace app::desktop {

// The shape code of a quad: a SpriteShape's value, kHudTextShape for a glyph or
// kHudShadowShape for a drop shadow.
inline constexpr int32_t kHudTextShape = -1;
inline constexpr int32_t kHudShadowShape = -2;
inline int32_t HudShapeCode(platform::SpriteShape shape) {
  return static_cast<int32_t>(shape);
}

enum class HudProgram { kBasic, kIcon };

// The program that draws a shape code.
inline HudProgram ProgramFor(int32_t shape) {
  switch (shape) {
    case kHudTextShape:
    case kHudShadowShape:
    case static_cast<int32_t>(platform::SpriteShape::kRectangle):
    case static_cast<int32_t>(platform::SpriteShape::kRoundedRectangle):
    case static_cast<int32_t>(platform::SpriteShape::kCircle):
      return HudProgram::kBasic;
    default:
      return HudProgram::kIcon;
  }
}

const char* HudVertexShader();
// The fragment stage of `program`, its shape codes taken from SpriteShape.
std::string HudFragmentShader(HudProgram program);

}  // namespace app::desktop

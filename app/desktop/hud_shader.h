#pragma once
// The HUD's shaders: four programs over one vertex layout. Each quad carries a shape code. A
// software renderer runs every branch of a shader for every pixel, so each program holds only
// the work of its shapes: the text program samples the glyph atlas, the flat one fills plain
// rectangles, the rounded one draws rounded rectangles (the corner radius in the quad's uv),
// circles and soft drop shadows (radius and blur in the uv), and the icon program every other
// sprite shape as a signed distance function over the quad. Shapes are anti-aliased over one
// screen pixel.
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

enum class HudProgram { kText, kFlat, kRounded, kIcon };
inline constexpr HudProgram kHudPrograms[] = {HudProgram::kText, HudProgram::kFlat,
                                              HudProgram::kRounded, HudProgram::kIcon};

// The program that draws a shape code.
inline HudProgram ProgramFor(int32_t shape) {
  switch (shape) {
    case kHudTextShape:
      return HudProgram::kText;
    case static_cast<int32_t>(platform::SpriteShape::kRectangle):
      return HudProgram::kFlat;
    case kHudShadowShape:
    case static_cast<int32_t>(platform::SpriteShape::kRoundedRectangle):
    case static_cast<int32_t>(platform::SpriteShape::kCircle):
      return HudProgram::kRounded;
    default:
      return HudProgram::kIcon;
  }
}

const char* HudVertexShader();
// The fragment stage of `program`, its shape codes taken from SpriteShape.
std::string HudFragmentShader(HudProgram program);

}  // namespace app::desktop

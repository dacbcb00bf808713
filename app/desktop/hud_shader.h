#pragma once
// The HUD's shader: one program for the whole HUD pass. Each quad carries a shape code: text
// samples the glyph atlas; a plain rectangle fills its quad; every other sprite shape is a
// signed distance function evaluated over the quad, anti-aliased over one screen pixel.
//
// Shapes fill their rectangle and stretch with it, as a picture would; the rounded rectangle
// keeps circular corners (a radius of 30 % of its shorter half side). Icons are drawn in the
// sprite's colour with inner details (the coin's rim, the lock's keyhole, the phone's screen,
// the hand's outline, the crystal's lower facet) in a darker shade of it.

#include "platform/ui/sprite.h"

#include <cstdint>
#include <string>

namespace app::desktop {

// The shape code of a quad: a SpriteShape's value, or kHudTextShape for a glyph.
inline constexpr int32_t kHudTextShape = -1;
inline int32_t HudShapeCode(platform::SpriteShape shape) {
  return static_cast<int32_t>(shape);
}

const char* HudVertexShader();
// The fragment stage, its shape codes taken from SpriteShape.
std::string HudFragmentShader();

}  // namespace app::desktop

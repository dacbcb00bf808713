#pragma once
// World labels: a Text outside every HUD tree stands in the world at its object's position,
// facing the camera (the level over a tower, a bonus platform's "X2"). Its line is fontSize ×
// kWorldUnitsPerFontUnit world units high, times its object's world scale along y, so a label
// grows with its object; it keeps that size in the world and so shrinks on screen with distance.
// The EffectLooks over a label move, grow and fade it as they do meshes (a floating number).
// The renderer draws labels over the scene and under the HUD, each with a drop shadow that keeps
// it readable on light and dark ground alike.

#include "platform/core/math.h"
#include "platform/ui/hud_draw_item.h"

#include <vector>

namespace platform {

class Camera;
class Scene;

// A world label of fontSize 100 is one world unit high.
inline constexpr float kWorldUnitsPerFontUnit = 0.01f;
// The shadow's offset, as a share of the line height, right and down on screen.
inline constexpr float kWorldTextShadowOffset = 0.06f;
inline constexpr ColorRgba kWorldTextShadowColor{0.0f, 0.0f, 0.0f, 0.65f};

// The scene's shown world labels seen through `camera` on a screen of `screenPixels`, as text
// draw items in pixels, far to near, each preceded by its shadow. Labels behind the camera or
// less than a pixel high are left out.
std::vector<HudDrawItem> BuildWorldTextDrawList(const Scene& scene, const Camera& camera,
                                                Vec2 screenPixels);

}  // namespace platform

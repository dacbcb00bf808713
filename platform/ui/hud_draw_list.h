#pragma once
// The HUD as the renderer draws it: data only, built fresh each time from the widgets. A button
// draws, with everything under it, at its press scale about its centre (see Button::ScaleAt); a
// HudPulse swells its element the same way. A picture whose sprite has a drop shadow is preceded
// by its shadow.

#include "platform/ui/hud_draw_item.h"

#include <vector>

namespace platform {

class HudRoot;

// The drop shadow: how far below its picture it lies and how wide its edge fades, HUD units, and
// its darkness at the picture's full opacity.
inline constexpr float kDropShadowOffsetUnits = 10.0f;
inline constexpr float kDropShadowBlurUnits = 18.0f;
inline constexpr float kDropShadowOpacity = 0.4f;

// The shown widgets of the root's tree that draw, back to front: objects in draw order (see
// LayOutHud), and on each object its widgets in component order, shadows first.
std::vector<HudDrawItem> BuildHudDrawList(const HudRoot& root);

}  // namespace platform

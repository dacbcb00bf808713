#pragma once
// The HUD as the renderer draws it: data only, built fresh each time from the widgets.

#include "platform/ui/hud_draw_item.h"

#include <vector>

namespace platform {

class HudRoot;

// The shown widgets of the root's tree that draw, back to front: objects in draw order (see
// LayOutHud), and on each object its widgets in component order.
std::vector<HudDrawItem> BuildHudDrawList(const HudRoot& root);

}  // namespace platform

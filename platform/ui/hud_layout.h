#pragma once
// The laid-out elements of a HUD tree, in draw order.

#include "platform/ui/rect.h"

#include <vector>

namespace platform {

class HudRoot;
class SceneObject;

struct HudElement {
  SceneObject* object;
  Rect hudRect;  // root HUD space
};

// The root's object and every object below it that is active and not being destroyed, parents
// before their children and siblings in order: the draw order, back to front. Each comes with the
// rectangle its widgets occupy (see HudSpaceRectOf). Valid until the tree changes.
std::vector<HudElement> LayOutHud(const HudRoot& root);

}  // namespace platform

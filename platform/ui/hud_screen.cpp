/*
 * Converts between window pixels and HUD units with one uniform scale and a vertical flip, picking
 * the reference area by the window's orientation.
 */
#include "platform/ui/hud_screen.h"

#include "platform/input/input.h"

#include <algorithm>

namespace platform {

Vec2 HudScreen::ReferenceSizeFor(Vec2 screenPixels) {
  // A square window counts as portrait.
  return screenPixels.x > screenPixels.y ? Vec2(kReferenceSize.y, kReferenceSize.x)
                                         : kReferenceSize;
}

HudScreen HudScreen::ForPixels(Vec2 screenPixels) {
  const Vec2 reference = ReferenceSizeFor(screenPixels);
  // A 2400 x 1080 window gives min(1.25, 1) = 1, so its root is 2400 x 1080 units.
  const float scale = std::min(screenPixels.x / reference.x, screenPixels.y / reference.y);
  return {screenPixels, scale};
}

Vec2 HudScreen::ToPixels(Vec2 hudPoint) const {
  return {hudPoint.x * pixelsPerUnit, pixels.y - hudPoint.y * pixelsPerUnit};
}

Vec2 HudScreen::FromPixels(Vec2 screenPixels) const {
  return {screenPixels.x / pixelsPerUnit, (pixels.y - screenPixels.y) / pixelsPerUnit};
}

Rect HudScreen::ToPixels(const Rect& hudRect) const {
  // The flip turns the HUD rectangle's top edge into the smaller pixel y, hence Max().y here.
  const Vec2 topLeft = ToPixels(Vec2(hudRect.min.x, hudRect.Max().y));
  return {topLeft, hudRect.size * pixelsPerUnit};
}

HudScreen CurrentHudScreen(const Engine& engine) {
  const Input* input = engine.FindService<Input>();
  return HudScreen::ForPixels(input ? input->ScreenSize() : Input::kDefaultScreenSize);
}

}  // namespace platform

/*
 * Turns text labels that stand in the scene outside any HUD tree into screen-space draw items.
 * Each label is posed, projected through the camera and sized from its projected height, then
 * emitted as a shadow item and a text item. The items are finally sorted by depth, so nearer
 * labels draw over farther ones.
 */
#include "platform/ui/world_text.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/effect_look.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct Placed {
  float depth;
  HudDrawItem item;
};

}  // namespace

std::vector<HudDrawItem> BuildWorldTextDrawList(const Scene& scene, const Camera& camera,
                                                Vec2 screenPixels) {
  std::vector<Placed> placed;
  const Vec3 cameraUp = camera.Object().Up();
  const double time = scene.GetEngine().GetClock().Time();
  for (const Text* text : scene.FindAll<Text>()) {
    if (!text->Shown() || text->text.empty() || text->Object().GetInParent<HudRoot>()) continue;
    const SceneObject& object = text->Object();
    const LookedPose looked = ApplyEffectLooks(object, object.LocalToWorld(), time);
    // The negated comparison also skips a NaN opacity; the depth and height tests below are
    // written the same way.
    if (!(looked.opacity > 0.0f)) continue;
    const Mat4& toWorld = looked.world;
    // Column 1 is the label's y axis in the world, so its length is the object's vertical scale.
    const float lineHeight =
        text->fontSize * kWorldUnitsPerFontUnit * glm::length(Vec3(toWorld[1]));
    const Vec3 anchor(toWorld[3]);
    const Vec3 centre = camera.WorldToScreenPoint(anchor, screenPixels);
    if (!(centre.z > camera.nearPlane)) continue;
    // The line's height on screen: the camera's up through the anchor, projected.
    const Vec3 top = camera.WorldToScreenPoint(anchor + cameraUp * lineHeight, screenPixels);
    // The absolute value makes the height independent of which way screen y grows.
    const float pixels = std::abs(top.y - centre.y);
    if (!(pixels >= 1.0f)) continue;

    HudDrawItem item;
    item.kind = HudDrawKind::kText;
    item.text = text->text;
    item.fontSizePixels = pixels;
    item.color = text->color;
    item.color.a *= looked.opacity;
    item.alignment = text->alignment;
    item.bold = text->bold;
    // Wide enough for the line; the alignment places it against the anchor.
    const Vec2 size{pixels * static_cast<float>(text->text.size()), pixels};
    // Distance from the rectangle's left edge to the anchor. Five characters at 20 pixels give a
    // width of 100, so a centred label anchored at x = 300 spans 250 to 350.
    const float left = text->alignment == TextAlignment::kLeft    ? 0.0f
                       : text->alignment == TextAlignment::kRight ? size.x
                                                                  : size.x * 0.5f;
    item.screenRect = {Vec2(centre.x - left, centre.y - size.y * 0.5f), size};

    HudDrawItem shadow = item;
    shadow.color = kWorldTextShadowColor;
    // The item's alpha already includes the look's opacity, so the shadow fades together with its
    // text.
    shadow.color.a *= item.color.a;
    shadow.screenRect.min += Vec2(pixels * kWorldTextShadowOffset);
    placed.push_back({centre.z, std::move(shadow)});
    placed.push_back({centre.z, std::move(item)});
  }
  // Far to near; a label's shadow stays just before it.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
  std::vector<HudDrawItem> items;
  items.reserve(placed.size());
  for (Placed& entry : placed)
    items.push_back(std::move(entry.item));
  return items;
}

}  // namespace platform

#pragma once
// A scene built in code that shows what the desktop renderer draws: a lit, fogged board of
// primitive shapes with two material slots, animated figures, and a HUD with a panel, a button,
// a slider, text and every sprite shape.

#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/ui/sprite.h"

#include <deque>

namespace kelvarra::bench {

// The assets the scene's components point at; they must outlive the scene.
struct DemoAssets {
  std::deque<platform::Material> materials;
  std::deque<platform::Sprite> sprites;
};

// Fills `scene` with a camera, a light, a ground plane, `meshCount` shapes (boxes, cylinders,
// spheres, capsules in rows running into the fog) and the HUD. The engine needs the Input service
// for the HUD.
void BuildDemoScene(platform::Scene& scene, DemoAssets& assets, int meshCount);

}  // namespace kelvarra::bench

#pragma once
// DesktopRenderer: one frame of the engine's active scene on screen: the meshes through the main
// camera, then the world's labels (see world_text.h) and the HUD of every shown HudRoot on top.

#include "app/desktop/hud_renderer.h"
#include "app/desktop/scene_renderer.h"
#include "platform/core/math.h"

#include <memory>
#include <string>

namespace platform {
class Engine;
}

namespace app::desktop {

class DesktopRenderer {
 public:
  // Needs a current GL context; on failure returns nullptr and sets `error`.
  static std::unique_ptr<DesktopRenderer> Create(std::string& error);

  // Draws the engine's active scene into a drawable of `drawablePixels`.
  void Render(platform::Engine& engine, platform::Vec2 drawablePixels);

  const SceneRenderer& Scene() const { return *scene_; }
  const HudRenderer& Hud() const { return *hud_; }

 private:
  DesktopRenderer() = default;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<HudRenderer> hud_;
};

}  // namespace app::desktop

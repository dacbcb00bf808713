#pragma once
// DesktopRenderer: one frame of the engine's active scene on screen: the meshes through the main
// camera, drawn offscreen and copied to the window with its edges smoothed (see
// edge_smoothing.h), then the world's labels (see world_text.h) and the HUD of every shown
// HudRoot on top.

#include "app/desktop/edge_smoothing.h"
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

  // Whether the scene's edges are smoothed; on by default.
  void SetSmoothEdges(bool on) { smoothEdges_ = on; }
  bool SmoothEdges() const { return smoothEdges_; }

  const SceneRenderer& Scene() const { return *scene_; }
  const HudRenderer& Hud() const { return *hud_; }

 private:
  DesktopRenderer() = default;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<HudRenderer> hud_;
  std::unique_ptr<EdgeSmoothing> smoothing_;
  bool smoothEdges_ = true;
};

}  // namespace app::desktop

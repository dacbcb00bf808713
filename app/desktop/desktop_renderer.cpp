#include "app/desktop/desktop_renderer.h"

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/hud_screen.h"
#include "platform/ui/hud_system.h"
#include "platform/ui/world_text.h"

#include <GLES3/gl3.h>

#include <iterator>
#include <vector>

namespace app::desktop {

std::unique_ptr<DesktopRenderer> DesktopRenderer::Create(std::string& error) {
  std::unique_ptr<DesktopRenderer> renderer(new DesktopRenderer());
  renderer->scene_ = SceneRenderer::Create(error);
  if (!renderer->scene_) return nullptr;
  renderer->hud_ = HudRenderer::Create(error);
  if (!renderer->hud_) return nullptr;
  renderer->smoothing_ = EdgeSmoothing::Create(error);
  if (!renderer->smoothing_) return nullptr;
  return renderer;
}

void DesktopRenderer::Render(platform::Engine& engine, platform::Vec2 drawablePixels) {
  glViewport(0, 0, static_cast<GLsizei>(drawablePixels.x), static_cast<GLsizei>(drawablePixels.y));
  platform::Scene& scene = engine.ActiveScene();
  const bool offscreen = smoothEdges_ && smoothing_->Bind(drawablePixels);
  scene_->Draw(scene, drawablePixels);
  if (offscreen) smoothing_->Resolve();
  // The HUD lays out for the screen Input reports, which the front end keeps at the drawable
  // size; the projection maps that screen onto the viewport whatever it is. The world's labels
  // are placed on the same screen and drawn in the same pass, under the HUD.
  const platform::Vec2 screen = platform::CurrentHudScreen(engine).pixels;
  std::vector<platform::HudDrawItem> items;
  const auto* settings = scene.FindSystem<platform::RenderSettings>();
  if (const platform::Camera* camera = settings ? settings->MainCamera() : nullptr) {
    items = platform::BuildWorldTextDrawList(scene, *camera, screen);
  }
  if (const auto* hud = scene.FindSystem<platform::HudSystem>()) {
    std::vector<platform::HudDrawItem> hudItems = hud->DrawList();
    std::move(hudItems.begin(), hudItems.end(), std::back_inserter(items));
  }
  hud_->Draw(items, screen);
}

}  // namespace app::desktop

#include "app/desktop/desktop_renderer.h"

#include "platform/core/engine.h"
#include "platform/ui/hud_screen.h"
#include "platform/ui/hud_system.h"

#include <GLES3/gl3.h>

namespace app::desktop {

std::unique_ptr<DesktopRenderer> DesktopRenderer::Create(std::string& error) {
  std::unique_ptr<DesktopRenderer> renderer(new DesktopRenderer());
  renderer->scene_ = SceneRenderer::Create(error);
  if (!renderer->scene_) return nullptr;
  renderer->hud_ = HudRenderer::Create(error);
  if (!renderer->hud_) return nullptr;
  return renderer;
}

void DesktopRenderer::Render(platform::Engine& engine, platform::Vec2 drawablePixels) {
  glViewport(0, 0, static_cast<GLsizei>(drawablePixels.x), static_cast<GLsizei>(drawablePixels.y));
  platform::Scene& scene = engine.ActiveScene();
  scene_->Draw(scene, drawablePixels);
  if (const auto* hud = scene.FindSystem<platform::HudSystem>()) {
    // The HUD lays out for the screen Input reports, which the front end keeps at the drawable
    // size; the projection maps that screen onto the viewport whatever it is.
    hud_->Draw(hud->DrawList(), platform::CurrentHudScreen(engine).pixels);
  }
}

}  // namespace app::desktop

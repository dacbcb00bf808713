#include "app/web/page_queries.h"

#include "app/runtime/state_dump.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/storage/json.h"
#include "platform/ui/hud_layout.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/hud_screen.h"
#include "platform/ui/hud_system.h"

#include <emscripten.h>

#include <string>

namespace app::web {

namespace {

GameApp* pageApp = nullptr;
std::string answer;

const char* Answer(const platform::Json& json) {
  answer = json.dump();
  return answer.c_str();
}

}  // namespace

void AnswerPageQueries(GameApp& app) {
  pageApp = &app;
}

extern "C" {

// The headless runner's state dump of the running game.
EMSCRIPTEN_KEEPALIVE const char* KelvarraStateDump() {
  if (!pageApp) return "null";
  answer = StateDump(pageApp->Engine(), pageApp->DataDir(), pageApp->Content());
  return answer.c_str();
}

// {"x", "y", "width", "height"}: the canvas pixels (top-left origin) of the shown HUD object at
// `path`, or null when no shown HUD tree holds it.
EMSCRIPTEN_KEEPALIVE const char* KelvarraHudRect(const char* path) {
  if (!pageApp) return "null";
  platform::Engine& engine = pageApp->Engine();
  const platform::HudScreen screen = platform::CurrentHudScreen(engine);
  for (platform::HudRoot* root : engine.ActiveScene().System<platform::HudSystem>().Roots()) {
    for (const platform::HudElement& element : platform::LayOutHud(*root)) {
      if (element.object->Path() != path) continue;
      const platform::Rect pixels = screen.ToPixels(element.hudRect);
      return Answer({{"x", pixels.min.x},
                     {"y", pixels.min.y},
                     {"width", pixels.size.x},
                     {"height", pixels.size.y}});
    }
  }
  return "null";
}

// [x, y]: the canvas pixel at which the main camera shows the object at `path` (the centre of its
// box collider where it has one, as a tower has), or null without such an object, without a
// camera or behind it.
EMSCRIPTEN_KEEPALIVE const char* KelvarraObjectOnCanvas(const char* path) {
  if (!pageApp) return "null";
  platform::Engine& engine = pageApp->Engine();
  const platform::SceneObject* object = engine.ActiveScene().FindObject(path);
  platform::Camera* camera = engine.ActiveScene().System<platform::RenderSettings>().MainCamera();
  auto* input = engine.FindService<platform::Input>();
  if (!object || !camera || !input) return "null";
  const auto* box = object->Get<platform::BoxCollider>();
  const platform::Vec3 world = box ? object->TransformPoint(box->centre) : object->Position();
  const platform::Vec3 screen = camera->WorldToScreenPoint(world, input->ScreenSize());
  if (screen.z <= 0.0f) return "null";
  return Answer(platform::Json::array({screen.x, screen.y}));
}

}  // extern "C"

}  // namespace app::web

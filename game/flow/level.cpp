/*
 * Writes the layout's colour to the scene's shared render settings, so the last Level to start
 * decides the fog.
 */
#include "game/flow/level.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/render/render_settings.h"

namespace game {

void Level::OnStart() {
  GetScene().System<platform::RenderSettings>().fogColor = color;
}

KELVARRA_REGISTER_TYPE(Level) {
  t.Field("color", &Level::color);
}

}  // namespace game

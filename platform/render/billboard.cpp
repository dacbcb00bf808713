/*
 * In the late step it copies the main camera's rotation onto the object; with no main camera, the
 * object keeps the rotation it has.
 */
#include "platform/render/billboard.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace platform {

void Billboard::OnLateFrame() {
  if (const Camera* camera = GetScene().System<RenderSettings>().MainCamera()) {
    Object().SetRotation(camera->Object().Rotation());
  }
}

KELVARRA_REGISTER_TYPE(Billboard) {}

}  // namespace platform

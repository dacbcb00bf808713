/*
 * Turns the object with the main camera in the late step, then places it from its resting
 * position; without a main camera it is left as it stands.
 */
#include "game/presentation/camera_billboard.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace game {

void CameraBillboard::OnStart() {
  localStartPosition = Object().LocalPosition();
}

void CameraBillboard::OnLateFrame() {
  const platform::Camera* camera = GetScene().System<platform::RenderSettings>().MainCamera();
  if (!camera) return;
  platform::SceneObject& object = Object();
  const platform::Quat view = camera->Object().Rotation();
  // The target lies along the camera's view direction, not at the camera, so billboards stay
  // parallel wherever they stand.
  object.LookAt(object.Position() + view * platform::kForward, view * platform::kUp);
  if (!BillboardX || !BillboardY || !BillboardZ) {
    const platform::Vec3 euler = object.EulerAngles();
    object.SetEulerAngles(
        {BillboardX ? euler.x : 0.0f, BillboardY ? euler.y : 0.0f, BillboardZ ? euler.z : 0.0f});
  }
  // Returning to the resting place first keeps the offset from adding up frame after frame. The
  // rotation must already be set, since Forward() follows it.
  object.SetLocalPosition(localStartPosition);
  object.SetPosition(object.Position() + object.Forward() * OffsetToCamera);
}

KELVARRA_REGISTER_TYPE(CameraBillboard) {
  t.Field("BillboardX", &CameraBillboard::BillboardX);
  t.Field("BillboardY", &CameraBillboard::BillboardY);
  t.Field("BillboardZ", &CameraBillboard::BillboardZ);
  t.Field("OffsetToCamera", &CameraBillboard::OffsetToCamera);
}

}  // namespace game

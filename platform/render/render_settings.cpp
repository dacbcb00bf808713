/*
 * Holds the cameras as raw pointers and scans them on each call for the main one. The list owns
 * nothing, so a camera has to be removed before it is destroyed.
 */
#include "platform/render/render_settings.h"

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"

#include <algorithm>

namespace platform {

Camera* RenderSettings::MainCamera() const {
  Camera* firstActive = nullptr;
  for (Camera* camera : cameras_) {
    const SceneObject& object = camera->Object();
    if (!camera->Enabled() || !object.ActiveInHierarchy() || object.Destroying()) continue;
    if (camera->main) return camera;
    // Only a fallback: the scan goes on, since a later camera may be marked main.
    if (!firstActive) firstActive = camera;
  }
  return firstActive;
}

void RenderSettings::AddCamera(Camera& camera) {
  cameras_.push_back(&camera);
}

void RenderSettings::RemoveCamera(Camera& camera) {
  std::erase(cameras_, &camera);
}

}  // namespace platform

#pragma once
// RenderSettings: the scene's fog and the cameras it knows; made by scene.System<RenderSettings>().

#include "platform/core/math.h"
#include "platform/core/scene.h"

#include <vector>

namespace platform {

class Camera;

class RenderSettings final : public SceneSystem {
 public:
  explicit RenderSettings(Scene& /*scene*/) {}

  // Also the colour the screen is cleared to.
  ColorRgba fogColor{0.55f, 0.7f, 0.85f, 1.0f};
  // Fog is none at the start distance from the camera and full at the end one, world units.
  float fogStartDistance = 20.0f;
  float fogEndDistance = 120.0f;

  // The first active camera marked main, else the first active camera, else nullptr; creation
  // order. Active: enabled, on an active object not marked for destruction.
  Camera* MainCamera() const;

  // Cameras add and remove themselves at creation and destruction.
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);

 private:
  std::vector<Camera*> cameras_;  // creation order
};

}  // namespace platform

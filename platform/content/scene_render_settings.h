#pragma once
// The render block of a scene file, {"render": {"fog": colour, "camera": object path}}, handed
// to the hook the app installs with ContentLibrary::SetRenderSettingsHook once the scene's
// objects exist and before their creation hooks run.

#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <optional>

namespace platform {

class SceneObject;

struct SceneRenderSettings {
  // The fog colour, also the colour the screen is cleared to; none when the file gives none.
  std::optional<ColorRgba> fog;
  // The object of the scene's camera, when the file names one.
  Ref<SceneObject> camera;
};

}  // namespace platform

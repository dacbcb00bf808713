/*
 * Picks the scene's active sky and computes its colour at a given height of the screen.
 */
#include "platform/render/sky.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <algorithm>

namespace platform {

const Sky* Sky::Find(const Scene& scene) {
  for (const Sky* sky : scene.FindAll<Sky>()) {
    if (sky->Enabled() && sky->Object().ActiveInHierarchy()) return sky;
  }
  return nullptr;
}

ColorRgba Sky::ColorAt(float fromTop, ColorRgba fogColor) const {
  // With horizonShare 0.5, fromTop 0.125 gives share 0.25 and blend 0.0625 * 2.5, about 0.156;
  // from 0.5 down the clamp holds 1, pure fog colour. A horizonShare of 0 or less skips the
  // division and gives fog everywhere.
  const float share = horizonShare > 0.0f ? Clamp(fromTop / horizonShare, 0.0f, 1.0f) : 1.0f;
  // Smooth at both ends, so the horizon shows no crease.
  const float blend = share * share * (3.0f - 2.0f * share);
  return glm::mix(topColor, fogColor, blend);
}

KELVARRA_REGISTER_TYPE(Sky) {
  t.Field("topColor", &Sky::topColor);
  t.Field("horizonShare", &Sky::horizonShare);
}

}  // namespace platform

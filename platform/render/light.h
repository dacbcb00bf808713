#pragma once
// Light: a directional light shining along its object's forward axis, with the scene's ambient
// colour. It casts soft shadows where shadowStrength is above 0.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace platform {

class Light : public Behaviour {
 public:
  ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
  // Multiplies the colour; typically 0.5..1.5.
  float intensity = 1.0f;
  // Added to every lit surface whatever its facing.
  ColorRgba ambientColor{0.4f, 0.4f, 0.45f, 1.0f};
  // The share of its direct light that a surface in full shadow loses: 0 casts no shadows,
  // 1 leaves only the ambient colour. Typically 0.5..0.7.
  float shadowStrength = 0.0f;

  // The direction the light travels, in the world.
  Vec3 Direction() const { return Object().Forward(); }
};

}  // namespace platform

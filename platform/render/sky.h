#pragma once
// Sky: the background behind every mesh, a vertical gradient from topColor at the top of the
// screen to the scene's fog colour at horizonShare of the screen's height and below it. Fogged
// surfaces fade into the sky behind them, so the far field melts into the gradient. Without a
// Sky the background is the fog colour alone.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace platform {

class Scene;

class Sky : public Behaviour {
 public:
  ColorRgba topColor{0.3f, 0.55f, 0.9f, 1.0f};
  // Where the gradient reaches the fog colour, as a share of the screen's height from the top.
  float horizonShare = 0.5f;

  // The scene's first enabled Sky on an active object, or nullptr.
  static const Sky* Find(const Scene& scene);
  // The background at `fromTop` (0 the top of the screen, 1 its bottom) under `fogColor`.
  ColorRgba ColorAt(float fromTop, ColorRgba fogColor) const;
};

}  // namespace platform

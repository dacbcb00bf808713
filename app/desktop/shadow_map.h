#pragma once
// ShadowMap: where the scene's shadow casters stand between the light and the ground, seen from
// the light: a square single-channel texture, 1 where a caster covers the light and 0 where it
// does not. Receivers (the ground, the lane, the board) read it at their own point along the
// light's direction, filtered, so shadow edges are a soft ramp a texel or two
// wide. Without depth there is no shadow acne and no bias to tune, and a software renderer reads
// one filtered byte a pixel instead of comparing depths; the price is that casters take no
// shadows themselves, which the flat receivers of this game never miss.
//
// The light's view is fitted to the ground the camera sees, out to kShadowDistance, on a grid
// fixed in the world: whole world units across, whole texels from the world's origin, so a
// camera at rest (or shaking a little) gives the same texels frame after frame and its shadows
// do not shimmer.

#include "platform/core/math.h"

#include <GLES3/gl3.h>

#include <memory>

namespace platform {
class Camera;
}

namespace app::desktop {

// How far from the camera the ground gets shadows, world units.
inline constexpr float kShadowDistance = 55.0f;
// The tallest caster that must stay inside the map, world units above the ground.
inline constexpr float kShadowCasterHeight = 6.0f;

struct ShadowView {
  // World to the map's clip space.
  platform::Mat4 lightViewProjection{1.0f};
  // World to the map's coordinates, 0..1 on each axis (depth included).
  platform::Mat4 shadowMatrix{1.0f};
  // The width of one texel on the ground, world units.
  float texelWorldSize = 0.0f;
};

// The light's view that covers the ground (y = 0) `camera` sees on a screen of `aspect` (width
// over height) within kShadowDistance, up to kShadowCasterHeight above it, in a map of
// `mapSize` texels a side. `lightDirection` is the way the light travels, unit length.
ShadowView FitShadowView(const platform::Camera& camera, float aspect,
                         platform::Vec3 lightDirection, int mapSize);

class ShadowMap {
 public:
  static constexpr int kSize = 512;

  // Needs a current GL context; nullptr when the driver refuses the framebuffer.
  static std::unique_ptr<ShadowMap> Create();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Binds the map's framebuffer and viewport and clears it to no cover.
  void Begin() const;
  GLuint Texture() const { return texture_; }

 private:
  ShadowMap() = default;
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
};

}  // namespace app::desktop

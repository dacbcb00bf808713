#pragma once
// ShadowMap: the depth of the scene seen from its light, in a square depth texture that the mesh
// shader compares against. The light's view is fitted to the ground the camera sees, out to
// kShadowDistance, and snapped to whole texels and whole world units, so a camera at rest (or
// shaking a little) gives the same map frame after frame and its shadows do not shimmer.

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
  static constexpr int kSize = 1024;

  // Needs a current GL context; nullptr when the driver refuses the depth framebuffer.
  static std::unique_ptr<ShadowMap> Create();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Binds the map's framebuffer and viewport and clears its depth.
  void Begin() const;
  GLuint Texture() const { return texture_; }

 private:
  ShadowMap() = default;
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
};

}  // namespace app::desktop

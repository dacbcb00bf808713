#include "app/desktop/shadow_map.h"

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace app::desktop {

namespace {

using platform::Mat4;
using platform::Vec2;
using platform::Vec3;

// The ground point the ray meets, or the point kShadowDistance along it when it meets the
// ground farther away or not at all.
Vec3 GroundPoint(const platform::Ray& ray) {
  if (ray.direction.y < -1e-4f) {
    const float along = -ray.origin.y / ray.direction.y;
    if (along >= 0.0f && along <= kShadowDistance) return ray.origin + ray.direction * along;
  }
  const Vec3 far = ray.origin + ray.direction * kShadowDistance;
  return {far.x, std::max(far.y, 0.0f), far.z};
}

// `value` rounded down to a multiple of `step`.
float Floor(float value, float step) {
  return std::floor(value / step) * step;
}

}  // namespace

ShadowView FitShadowView(const platform::Camera& camera, float aspect, Vec3 lightDirection,
                         int mapSize) {
  // The light's frame is fixed in the world, whatever the camera does, so that texels snapped
  // to its grid stay put in the world.
  const Vec3 up = std::abs(lightDirection.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : platform::kUp;
  const Mat4 lightView = glm::lookAt(-lightDirection, Vec3(0.0f), up);

  const Vec2 screen{1000.0f * std::max(aspect, 1e-3f), 1000.0f};
  const Vec2 corners[] = {{0.0f, 0.0f}, {screen.x, 0.0f}, {0.0f, screen.y}, screen};
  Vec3 low(1e30f);
  Vec3 high(-1e30f);
  for (Vec2 corner : corners) {
    const Vec3 ground = GroundPoint(camera.ScreenPointToRay(corner, screen));
    for (float height : {0.0f, kShadowCasterHeight}) {
      const Vec3 seen = Vec3(lightView * platform::Vec4(ground + platform::kUp * height, 1.0f));
      low = glm::min(low, seen);
      high = glm::max(high, seen);
    }
  }
  // Whole world units across, then whole texels from the frame's origin.
  const float side = std::ceil(std::max(high.x - low.x, high.y - low.y));
  const float texel = side / static_cast<float>(mapSize);
  const Vec2 origin{Floor(low.x, texel), Floor(low.y, texel)};
  // Every caster between the light and the ground seen must fall between the planes; in view
  // space the light looks down -z.
  const float nearPlane = -high.z - kShadowCasterHeight * 4.0f;
  const float farPlane = -low.z + 1.0f;
  const Mat4 projection =
      glm::ortho(origin.x, origin.x + side, origin.y, origin.y + side, nearPlane, farPlane);

  ShadowView view;
  view.lightViewProjection = projection * lightView;
  const Mat4 toUnit = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  view.shadowMatrix = toUnit * view.lightViewProjection;
  view.texelWorldSize = texel;
  return view;
}

std::unique_ptr<ShadowMap> ShadowMap::Create() {
  std::unique_ptr<ShadowMap> map(new ShadowMap());
  glGenTextures(1, &map->texture_);
  glBindTexture(GL_TEXTURE_2D, map->texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &map->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, map->framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, map->texture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) return nullptr;
  return map;
}

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

void ShadowMap::Begin() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, kSize, kSize);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace app::desktop

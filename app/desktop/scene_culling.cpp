/*
 * Measures shapes by the lengths of the model matrix's columns, which are the scales along its
 * axes, and tests spheres against planes taken from a view-projection. The planes have unit
 * normals, so their distances compare directly with radii in world units.
 */
#include "app/desktop/scene_culling.h"

#include <algorithm>
#include <cmath>

namespace app::desktop {

using platform::Mat4;
using platform::Vec3;

float BoundingRadius(platform::MeshShape shape, const Mat4& model) {
  const float height = shape == platform::MeshShape::kSphere ? 1.0f : 2.0f;
  return 0.5f * std::max({glm::length(Vec3(model[0])), height * glm::length(Vec3(model[1])),
                          glm::length(Vec3(model[2]))});
}

float RoundRadius(platform::MeshShape shape, const Mat4& model) {
  const float across = std::max(glm::length(Vec3(model[0])), glm::length(Vec3(model[2])));
  if (shape == platform::MeshShape::kSphere)
    return 0.5f * std::max(across, glm::length(Vec3(model[1])));
  return 0.5f * across;
}

float CullingRadius(platform::MeshShape shape, const Mat4& model) {
  const float x = glm::length(Vec3(model[0]));
  const float y = glm::length(Vec3(model[1]));
  const float z = glm::length(Vec3(model[2]));
  if (shape == platform::MeshShape::kPlane) return 5.0f * std::sqrt(x * x + z * z);
  const float height =
      shape == platform::MeshShape::kCylinder || shape == platform::MeshShape::kCapsule ? 2.0f
                                                                                        : 1.0f;
  // Half the diagonal of the box around the shape: an unscaled cylinder gives 0.5 * sqrt(1 + 4 +
  // 1), about 1.22.
  return 0.5f * std::sqrt(x * x + height * height * y * y + z * z);
}

std::array<platform::Vec4, 6> FrustumPlanes(const Mat4& viewProjection) {
  const auto row = [&](int i) {
    return platform::Vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i],
                          viewProjection[3][i]);
  };
  // Clip space keeps points with -w <= x, y, z <= w; each inequality is one plane, such as w + x
  // >= 0.
  std::array<platform::Vec4, 6> planes{row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                       row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (platform::Vec4& plane : planes)
    plane /= glm::length(Vec3(plane));
  return planes;
}

bool OutsideFrustum(const std::array<platform::Vec4, 6>& planes, Vec3 centre, float radius) {
  // One plane with the sphere wholly behind it is enough. A sphere outside near a corner may still
  // pass, which costs only a draw.
  for (const platform::Vec4& plane : planes) {
    if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return true;
  }
  return false;
}

}  // namespace app::desktop

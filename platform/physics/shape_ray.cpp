/*
 * Intersects rays with a box, a sphere and a capsule, each centred on the origin of its own frame,
 * the capsule's axis along Y. A hit carries the distance to the first entry and the outward normal
 * there; a ray that starts inside gives nothing. RayCapsule uses RaySphere for its round ends, so
 * both need a unit direction.
 */
#include "platform/physics/shape_ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

std::optional<ShapeRayHit> RayBox(Vec3 origin, Vec3 direction, Vec3 halfExtents) {
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to these faces either misses outright or leaves the range as it is; dividing
    // by zero could give NaN.
    if (direction[axis] == 0.0f) {
      if (std::abs(origin[axis]) > halfExtents[axis]) return std::nullopt;
      continue;
    }
    float near = (-halfExtents[axis] - origin[axis]) / direction[axis];
    float far = (halfExtents[axis] - origin[axis]) / direction[axis];
    if (near > far) std::swap(near, far);
    if (near > enter) {
      enter = near;
      enterAxis = axis;
    }
    leave = std::min(leave, far);
  }
  // From (-5, 0, 0) along +X with half extents of 1, enter is 4 and leave 6, a hit. With a
  // negative enter the box lies behind or around the origin.
  if (enterAxis < 0 || enter > leave || enter < 0.0f) return std::nullopt;
  ShapeRayHit hit{enter, Vec3(0.0f)};
  hit.normal[enterAxis] = direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
  return hit;
}

std::optional<ShapeRayHit> RaySphere(Vec3 origin, Vec3 direction, float radius) {
  const float along = glm::dot(origin, direction);
  const float outside = glm::dot(origin, origin) - radius * radius;
  if (outside <= 0.0f) return std::nullopt;
  // The quadratic's leading term is 1 for a unit direction. From (0, 0, -5) along +Z with radius 1
  // this is 25 - 24 = 1, so the distance is 5 - 1 = 4.
  const float discriminant = along * along - outside;
  if (discriminant < 0.0f) return std::nullopt;
  const float distance = -along - std::sqrt(discriminant);
  if (distance < 0.0f) return std::nullopt;
  return ShapeRayHit{distance, (origin + direction * distance) / radius};
}

std::optional<ShapeRayHit> RayCapsule(Vec3 origin, Vec3 direction, float radius, float halfLength) {
  const float nearestY = std::clamp(origin.y, -halfLength, halfLength);
  if (glm::length(origin - Vec3(0.0f, nearestY, 0.0f)) <= radius) return std::nullopt;

  // The capsule is a finite cylinder and two spheres; from outside all of them, the first entry
  // into any of them is the entry into the capsule.
  std::optional<ShapeRayHit> best;
  const float a = direction.x * direction.x + direction.z * direction.z;
  if (a > 0.0f) {
    const float b = origin.x * direction.x + origin.z * direction.z;
    const float c = origin.x * origin.x + origin.z * origin.z - radius * radius;
    const float discriminant = b * b - a * c;
    if (discriminant >= 0.0f) {
      const float distance = (-b - std::sqrt(discriminant)) / a;
      const Vec3 point = origin + direction * distance;
      // A crossing beyond the straight part is not on the capsule's wall; the caps below decide
      // there.
      if (distance >= 0.0f && std::abs(point.y) <= halfLength) {
        best = ShapeRayHit{distance, Vec3(point.x, 0.0f, point.z) / radius};
      }
    }
  }
  for (const float capY : {-halfLength, halfLength}) {
    const Vec3 cap(0.0f, capY, 0.0f);
    const auto hit = RaySphere(origin - cap, direction, radius);
    if (hit && (!best || hit->distance < best->distance)) best = hit;
  }
  return best;
}

}  // namespace platform

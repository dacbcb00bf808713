#pragma once
// Exact ray tests against the collider shapes, in the shape's own frame: centred on the origin,
// a capsule along y. Bullet's general ray test is approximate near edges and on long rays.

#include "platform/core/math.h"

#include <optional>

namespace platform {

struct ShapeRayHit {
  float distance = 0.0f;  // along the ray from its origin
  Vec3 normal{0.0f};      // outward, unit length
};

// Where a ray from `origin` along the unit `direction` first enters the shape. Nothing when it
// misses or starts inside the shape.
std::optional<ShapeRayHit> RayBox(Vec3 origin, Vec3 direction, Vec3 halfExtents);
std::optional<ShapeRayHit> RaySphere(Vec3 origin, Vec3 direction, float radius);
// A capsule whose cap centres lie at y = -halfLength and y = +halfLength.
std::optional<ShapeRayHit> RayCapsule(Vec3 origin, Vec3 direction, float radius, float halfLength);

}  // namespace platform

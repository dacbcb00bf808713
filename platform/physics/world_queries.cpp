// The world's queries: rays and overlap spheres against the colliders where the broadphase holds
// them, each candidate tested against its exact shape.

#include "platform/physics/physics_world.h"

#include "platform/physics/physics_world_impl.h"
#include "platform/physics/shape_core.h"
#include "platform/physics/shape_ray.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

namespace {

// How far a ray from `origin` along the unit `direction` runs before it leaves the box from `low`
// to `high`; negative when it misses the box.
float ReachInBox(Vec3 origin, Vec3 direction, Vec3 low, Vec3 high) {
  float enter = 0.0f;
  float leave = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    if (direction[axis] == 0.0f) {
      if (origin[axis] < low[axis] || origin[axis] > high[axis]) return -1.0f;
      continue;
    }
    float near = (low[axis] - origin[axis]) / direction[axis];
    float far = (high[axis] - origin[axis]) / direction[axis];
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    leave = std::min(leave, far);
  }
  return enter <= leave ? leave : -1.0f;
}

// Tests every collider whose bounds the ray crosses against its exact shape, keeping the nearest.
struct RayCallback : btBroadphaseRayCallback {
  RayCallback(Vec3 origin, Vec3 direction, float reach, uint32_t excludedLayers)
      : origin(origin), direction(direction), reach(reach), excludedLayers(excludedLayers) {
    for (int axis = 0; axis < 3; ++axis) {
      m_rayDirectionInverse[axis] =
          direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
      m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
    }
    m_lambda_max = reach;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const ColliderEntry* entry = EntryOf(proxy);
    if (!entry || !entry->inWorld || !Visible(*entry) ||
        (LayerBit(entry->collider->Object().Layer()) & excludedLayers)) {
      return true;
    }
    // Into the shape's frame, where the tests are exact.
    const btTransform& transform = entry->object->getWorldTransform();
    const Quat rotation = FromBt(transform.getRotation());
    const Quat inverse = glm::conjugate(rotation);
    const Vec3 localOrigin = inverse * (origin - FromBt(transform.getOrigin()));
    const Vec3 localDirection = inverse * direction;
    const Vec3 extents = entry->shape.extents;
    std::optional<ShapeRayHit> hit;
    switch (entry->shape.kind) {
      case ColliderShape::Kind::kBox:
        hit = RayBox(localOrigin, localDirection, extents);
        break;
      case ColliderShape::Kind::kSphere:
        hit = RaySphere(localOrigin, localDirection, extents.x);
        break;
      case ColliderShape::Kind::kCapsule:
        hit = RayCapsule(localOrigin, localDirection, extents.x, extents.y * 0.5f);
        break;
    }
    if (!hit || hit->distance > reach) return true;
    // Of two hits at the same distance, the collider created first wins, whatever the tree order.
    if (nearest && (hit->distance > nearest->distance ||
                    (hit->distance == nearest->distance &&
                     entry->collider->Sequence() > nearest->collider->Sequence()))) {
      return true;
    }
    nearest = RayHit{origin + direction * hit->distance, rotation * hit->normal, hit->distance,
                     entry->collider, &entry->collider->Object()};
    return true;
  }

  Vec3 origin;
  Vec3 direction;
  float reach;
  uint32_t excludedLayers;
  std::optional<RayHit> nearest;
};

}  // namespace

std::optional<RayHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t excludedLayerMask) const {
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
  const Vec3 unit = direction / length;
  // An unlimited ray ends where it leaves the bounds of all colliders.
  btVector3 low;
  btVector3 high;
  btDbvtBroadphase& broadphase = impl_->bullet.broadphase;
  broadphase.getBroadphaseAabb(low, high);
  const float inBounds =
      ReachInBox(origin, unit, FromBt(low) - Vec3(1.0f), FromBt(high) + Vec3(1.0f));
  if (inBounds < 0.0f) return std::nullopt;
  const float reach = std::min(maxDistance, inBounds);
  RayCallback callback(origin, unit, reach, excludedLayerMask);
  broadphase.rayTest(ToBt(origin), ToBt(origin + unit * reach), callback);
  return callback.nearest;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius,
                                                   uint32_t excludedLayerMask) {
  std::vector<Collider*> found;
  OverlapSphere(centre, radius, found, excludedLayerMask);
  return found;
}

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& found,
                                 uint32_t excludedLayerMask) {
  found.clear();
  if (!(radius >= 0.0f)) return;
  Impl& impl = *impl_;
  const float reach = std::max(radius, kMinExtent);
  impl.queryCandidates.clear();
  CandidateCallback callback(impl.queryCandidates);
  impl.bullet.broadphase.aabbTest(ToBt(centre - Vec3(reach)), ToBt(centre + Vec3(reach)), callback);
  // The exact test of the centre against each shape's core.
  Core point;
  point.a = centre;
  for (const ColliderEntry* entry : impl.queryCandidates) {
    if (!Visible(*entry) || (LayerBit(entry->collider->Object().Layer()) & excludedLayerMask))
      continue;
    const Core core = CoreOf(*entry);
    if (*CoreDistance2(point, core) <= Square(reach + core.radius))
      found.push_back(entry->collider);
  }
  std::sort(found.begin(), found.end(),
            [](const Collider* a, const Collider* b) { return a->Sequence() < b->Sequence(); });
}

}  // namespace platform

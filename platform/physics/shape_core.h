#pragma once
// Shape cores: a collider's shape as Bullet sees it, a core (a point, a segment or a box) grown
// by a radius, and the exact squared distance between two cores. The pair pass, the sweeps and
// the overlap query test every candidate with them, so they are inline. Internal to
// platform/physics.

#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider_entry.h"
#include "platform/physics/shape_sweep.h"

#include <optional>

namespace platform {

inline float Square(float value) {
  return value * value;
}

// A box's radius is its margin, which rounds its edges.
struct Core {
  enum class Kind { kPoint, kSegment, kBox };
  Kind kind = Kind::kPoint;
  Vec3 a{0.0f};  // the point, the segment's start or the box's centre
  Vec3 b{0.0f};  // the segment's end
  btMatrix3x3 basis = btMatrix3x3::getIdentity();  // the box's axes
  Vec3 half{0.0f};                                 // the box core's half extents
  float radius = 0.0f;
};

// The core of the entry's shape where its Bullet object stands.
inline Core CoreOf(const ColliderEntry& entry) {
  const btTransform& placement = entry.object->getWorldTransform();
  Core core;
  core.a = FromBt(placement.getOrigin());
  switch (entry.shape.kind) {
    case ColliderShape::Kind::kSphere:
      core.radius = entry.shape.extents.x;
      break;
    case ColliderShape::Kind::kCapsule: {
      const Vec3 axis = FromBt(placement.getBasis().getColumn(1)) * (0.5f * entry.shape.extents.y);
      core.kind = Core::Kind::kSegment;
      core.b = core.a + axis;
      core.a -= axis;
      core.radius = entry.shape.extents.x;
      break;
    }
    case ColliderShape::Kind::kBox: {
      const auto& box = static_cast<const btBoxShape&>(*entry.btShape);
      core.kind = Core::Kind::kBox;
      core.basis = placement.getBasis();
      core.half = glm::abs(FromBt(box.getHalfExtentsWithoutMargin()));
      core.radius = box.getMargin();
      break;
    }
  }
  return core;
}

// The squared distance between two cores; nothing for two boxes.
inline std::optional<float> CoreDistance2(const Core& p, const Core& q) {
  if (p.kind == Core::Kind::kBox) {
    if (q.kind == Core::Kind::kBox) return std::nullopt;
    return CoreDistance2(q, p);
  }
  const Vec3 end = p.kind == Core::Kind::kSegment ? p.b : p.a;
  switch (q.kind) {
    case Core::Kind::kPoint:
      return SegmentPointDistance2(p.a, end, q.a);
    case Core::Kind::kSegment:
      return SegmentSegmentDistance2(p.a, end, q.a, q.b);
    case Core::Kind::kBox: {
      const btMatrix3x3 inverse = q.basis.transpose();
      return SegmentBoxDistance2(FromBt(inverse * ToBt(p.a - q.a)),
                                 FromBt(inverse * ToBt(end - q.a)), q.half);
    }
  }
  return std::nullopt;
}

// Whether a sphere of `radius` moving from `from` to `to` touches the shape of `core`.
inline bool SphereSweepTouches(Vec3 from, Vec3 to, float radius, const Core& core) {
  Core path;
  path.kind = Core::Kind::kSegment;
  path.a = from;
  path.b = to;
  return *CoreDistance2(path, core) <= Square(radius + core.radius);
}

}  // namespace platform

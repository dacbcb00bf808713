#include "platform/physics/capsule_collider.h"

namespace platform {

ColliderShape CapsuleCollider::Shape() const {
  return ColliderShape{.kind = ColliderShape::Kind::kCapsule, .radius = radius, .height = height};
}

}  // namespace platform

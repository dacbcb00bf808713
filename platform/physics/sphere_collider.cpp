#include "platform/physics/sphere_collider.h"

namespace platform {

ColliderShape SphereCollider::Shape() const {
  return ColliderShape{.kind = ColliderShape::Kind::kSphere, .radius = radius};
}

}  // namespace platform

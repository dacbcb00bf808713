#include "platform/physics/box_collider.h"

namespace platform {

ColliderShape BoxCollider::Shape() const {
  return ColliderShape{.kind = ColliderShape::Kind::kBox, .size = size};
}

}  // namespace platform

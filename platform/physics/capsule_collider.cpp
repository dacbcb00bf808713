/*
 * Describes the capsule by its unscaled radius and end-to-end height, leaving the scaling to
 * whoever reads the shape, and registers its fields under their names.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/content/type_registrar.h"

namespace platform {

ColliderShape CapsuleCollider::Shape() const {
  return ColliderShape{.kind = ColliderShape::Kind::kCapsule, .radius = radius, .height = height};
}

KELVARRA_REGISTER_TYPE(CapsuleCollider) {
  t.Field("isTrigger", &CapsuleCollider::isTrigger);
  t.Field("centre", &CapsuleCollider::centre);
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
}

}  // namespace platform

/*
 * Describes the box by its unscaled edge lengths and registers its trigger flag, centre and size
 * under their field names.
 */
#include "platform/physics/box_collider.h"

#include "platform/content/type_registrar.h"

namespace platform {

ColliderShape BoxCollider::Shape() const {
  return ColliderShape{.kind = ColliderShape::Kind::kBox, .size = size};
}

KELVARRA_REGISTER_TYPE(BoxCollider) {
  t.Field("isTrigger", &BoxCollider::isTrigger);
  t.Field("centre", &BoxCollider::centre);
  t.Field("size", &BoxCollider::size);
}

}  // namespace platform

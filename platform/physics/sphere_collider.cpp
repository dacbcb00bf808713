/*
 * Describes the sphere to the physics code by kind and unscaled radius alone, and binds its three
 * editable fields to content names.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/content/type_registrar.h"

namespace platform {

ColliderShape SphereCollider::Shape() const {
  return ColliderShape{.kind = ColliderShape::Kind::kSphere, .radius = radius};
}

KELVARRA_REGISTER_TYPE(SphereCollider) {
  t.Field("isTrigger", &SphereCollider::isTrigger);
  t.Field("centre", &SphereCollider::centre);
  t.Field("radius", &SphereCollider::radius);
}

}  // namespace platform

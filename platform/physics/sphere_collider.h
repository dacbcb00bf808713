#pragma once
// SphereCollider: a sphere around `centre`; its radius grows with the largest axis of the
// object's scale.

#include "platform/physics/collider.h"

namespace platform {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape Shape() const override;
};

}  // namespace platform

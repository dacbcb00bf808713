#pragma once
// CapsuleCollider: a capsule along the local y axis around `centre`. The radius scales with the
// larger of the object's x and z scales, the height with its y scale; a height below twice the
// radius leaves a sphere.

#include "platform/physics/collider.h"

namespace platform {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  // End to end, caps included.
  float height = 2.0f;

  ColliderShape Shape() const override;
};

}  // namespace platform

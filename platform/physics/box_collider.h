#pragma once
// BoxCollider: a box of `size` around `centre`, in its object's scaled local space.

#include "platform/physics/collider.h"

namespace platform {

class BoxCollider : public Collider {
 public:
  // Edge lengths along the local axes.
  Vec3 size{1.0f};

  ColliderShape Shape() const override;
};

}  // namespace platform

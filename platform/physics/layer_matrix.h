#pragma once
// LayerMatrix: which physics layers pair with which. A pair of colliders whose layers do not
// collide is never looked for: the kinematic pair pass leaves it out of the bounds sweep, sweeps
// pass it by and Bullet's pair cache refuses it. Symmetric. A layer outside 0..31 has no row of its
// own: it collides with every layer that collides with anything. Internal to platform/physics;
// PhysicsWorld sets and reads it.

#include <array>
#include <cstdint>

namespace platform {

class LayerMatrix {
 public:
  // Every pair of layers collides, but the projectile layer with itself (see kProjectileLayer).
  LayerMatrix();

  // Layers outside 0..31 are left as they are.
  void Set(int a, int b, bool collide);
  bool Collide(int a, int b) const { return (Bit(a) & Row(b)) != 0; }

  // The layer's bit; every bit for a layer outside 0..31, which the rows then all hold.
  static uint32_t Bit(int layer) { return InRange(layer) ? uint32_t{1} << layer : ~uint32_t{0}; }
  // The bits of the layers that `layer` collides with.
  uint32_t Row(int layer) const { return InRange(layer) ? rows_[layer] : ~uint32_t{0}; }
  // Whether colliders on `layer` never pair with one another.
  bool KeepsApart(int layer) const { return InRange(layer) && (rows_[layer] & Bit(layer)) == 0; }

 private:
  static bool InRange(int layer) { return layer >= 0 && layer < 32; }

  std::array<uint32_t, 32> rows_;
};

}  // namespace platform

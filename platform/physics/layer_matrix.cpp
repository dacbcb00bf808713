/*
 * Fills the layer table and edits it two rows at a time, so that layers 0 to 31 pair alike in
 * either order.
 */
#include "platform/physics/layer_matrix.h"

#include "platform/physics/physics_world.h"

namespace platform {

LayerMatrix::LayerMatrix() {
  rows_.fill(~uint32_t{0});
  Set(kProjectileLayer, kProjectileLayer, false);
}

void LayerMatrix::Set(int a, int b, bool collide) {
  if (!InRange(a) || !InRange(b)) return;
  if (collide) {
    rows_[a] |= Bit(b);
    rows_[b] |= Bit(a);
  } else {
    rows_[a] &= ~Bit(b);
    rows_[b] &= ~Bit(a);
  }
}

}  // namespace platform

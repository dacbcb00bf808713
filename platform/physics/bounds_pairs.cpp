#include "platform/physics/bounds_pairs.h"

#include <algorithm>

namespace platform {

void BoundsPairs::Add(Vec3 low, Vec3 high, uint32_t group, uint32_t mask, uint32_t id) {
  boxes_.push_back(Box{{low.x, low.y, low.z}, {high.x, high.y, high.z}, group, mask, id});
}

int BoundsPairs::Sort() {
  // The axis along which the centres vary most gives the fewest boxes overlapping on it alone.
  double sum[3] = {0.0, 0.0, 0.0};
  double sum2[3] = {0.0, 0.0, 0.0};
  for (const Box& box : boxes_) {
    for (int axis = 0; axis < 3; ++axis) {
      const double centre = 0.5 * (double(box.low[axis]) + double(box.high[axis]));
      sum[axis] += centre;
      sum2[axis] += centre * centre;
    }
  }
  int axis = 0;
  double widest = -1.0;
  const double n = boxes_.empty() ? 1.0 : double(boxes_.size());
  for (int a = 0; a < 3; ++a) {
    const double variance = sum2[a] / n - (sum[a] / n) * (sum[a] / n);
    if (variance > widest) {
      widest = variance;
      axis = a;
    }
  }
  sorted_.assign(boxes_.begin(), boxes_.end());
  std::sort(sorted_.begin(), sorted_.end(), [axis](const Box& a, const Box& b) {
    return a.low[axis] != b.low[axis] ? a.low[axis] < b.low[axis] : a.id < b.id;
  });
  return axis;
}

}  // namespace platform

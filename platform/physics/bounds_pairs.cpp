#include "platform/physics/bounds_pairs.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace platform {

namespace {

// A float's bits, turned so that unsigned order is the floats' order.
uint32_t OrderedBits(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value == 0.0f ? 0.0f : value);
  return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

}  // namespace

void BoundsPairs::Add(Vec3 low, Vec3 high, uint32_t group, uint32_t mask, uint32_t id,
                      bool passive) {
  for (int axis = 0; axis < 3; ++axis) {
    if (std::isnan(low[axis]) || std::isnan(high[axis])) return;
  }
  boxes_.push_back(Box{{low.x, low.y, low.z}, {high.x, high.y, high.z}, group, mask, id, passive});
}

void BoundsPairs::Sort() {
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
  Fill(active_, false, axis);
  Fill(passive_, true, axis);
}

void BoundsPairs::Fill(Sorted& sorted, bool passive, int axis) {
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  // Sorted as integers: the low end's ordered bits above the box's place.
  keys_.clear();
  for (size_t i = 0; i < boxes_.size(); ++i) {
    if (boxes_[i].passive == passive)
      keys_.push_back(uint64_t(OrderedBits(boxes_[i].low[axis])) << 32 | uint64_t(i));
  }
  std::sort(keys_.begin(), keys_.end());

  const size_t count = keys_.size();
  sorted.low.resize(count);
  sorted.high.resize(count);
  sorted.across.resize(count);
  sorted.groups.resize(count);
  sorted.masks.resize(count);
  sorted.ids.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const Box& box = boxes_[uint32_t(keys_[i])];
    sorted.low[i] = box.low[axis];
    sorted.high[i] = box.high[axis];
    sorted.across[i] = Across{box.low[u], box.high[u], box.low[v], box.high[v]};
    sorted.groups[i] = box.group;
    sorted.masks[i] = box.mask;
    sorted.ids[i] = box.id;
  }
}

}  // namespace platform

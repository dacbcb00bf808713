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
                      uint32_t apart) {
  for (int axis = 0; axis < 3; ++axis) {
    if (std::isnan(low[axis]) || std::isnan(high[axis])) return;
  }
  boxes_.push_back(
      Box{{low.x, low.y, low.z}, {high.x, high.y, high.z}, group, mask, id, ListOf(apart)});
}

uint32_t BoundsPairs::ListOf(uint32_t apart) {
  const bool small = apart < kSmallApart;
  if (small && smallLists_[apart] != 0) return smallLists_[apart] - 1u;
  uint32_t list = 0;
  while (list < lists_.size() && lists_[list].apart != apart)
    ++list;
  if (list == lists_.size()) lists_.emplace_back().apart = apart;
  if (small) smallLists_[apart] = uint8_t(list + 1);
  return list;
}

void BoundsPairs::Sorted::Resize(size_t count) {
  low.resize(count);
  high.resize(count);
  across.resize(count);
  groups.resize(count);
  masks.resize(count);
  ids.resize(count);
}

void BoundsPairs::Sorted::Set(size_t at, const Box& box, int axis, int u, int v) {
  low[at] = box.low[axis];
  high[at] = box.high[axis];
  across[at] = Across{box.low[u], box.high[u], box.low[v], box.high[v]};
  groups[at] = box.group;
  masks[at] = box.mask;
  ids[at] = box.id;
}

int BoundsPairs::ChooseAxis() const {
  // The two axes along which the centres vary most: the third (the height, in a level) has
  // every box overlapping every other along it.
  double sum[3] = {0.0, 0.0, 0.0};
  double sum2[3] = {0.0, 0.0, 0.0};
  for (const Box& box : boxes_) {
    for (int axis = 0; axis < 3; ++axis) {
      const double centre = 0.5 * (double(box.low[axis]) + double(box.high[axis]));
      sum[axis] += centre;
      sum2[axis] += centre * centre;
    }
  }
  const double n = boxes_.empty() ? 1.0 : double(boxes_.size());
  double variance[3];
  for (int a = 0; a < 3; ++a)
    variance[a] = sum2[a] / n - (sum[a] / n) * (sum[a] / n);
  int first = 0;
  for (int a = 1; a < 3; ++a) {
    if (variance[a] > variance[first]) first = a;
  }
  int second = first == 0 ? 1 : 0;
  for (int a = 0; a < 3; ++a) {
    if (a != first && variance[a] > variance[second]) second = a;
  }
  // An axis not swept lately is swept again, the wider spread first; else the one that met
  // fewer boxes. Which axis is swept changes the work, never the pairs.
  for (const int axis : {first, second}) {
    if (sweptAlong_[axis] == 0 || sweeps_ - sweptAlong_[axis] >= kRetryAfter) return axis;
  }
  return metAlong_[second] < metAlong_[first] ? second : first;
}

void BoundsPairs::Sort(int axis) {
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;

  // Sorted as integers, the low end's ordered bits above the box's place; dealt out in that order,
  // each list is sorted too.
  keys_.clear();
  for (size_t i = 0; i < boxes_.size(); ++i)
    keys_.push_back(uint64_t(OrderedBits(boxes_[i].low[axis])) << 32 | uint64_t(i));
  std::sort(keys_.begin(), keys_.end());
  filled_.assign(lists_.size(), 0);
  for (const Box& box : boxes_)
    ++filled_[box.list];
  for (size_t list = 0; list < lists_.size(); ++list) {
    lists_[list].Resize(filled_[list]);
    filled_[list] = 0;
  }
  for (const uint64_t key : keys_) {
    const Box& box = boxes_[uint32_t(key)];
    lists_[box.list].Set(filled_[box.list]++, box, axis, u, v);
  }
}

}  // namespace platform

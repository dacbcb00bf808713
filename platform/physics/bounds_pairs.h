#pragma once
// BoundsPairs: the pairs of axis-aligned boxes that overlap, found by sorting the boxes along the
// axis on which their centres spread most and sweeping that axis. Each box carries a group and a
// mask; a pair is kept when each box's group is in the other's mask. Boxes that only touch count
// as overlapping. The order of the pairs found is unspecified.

#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace platform {

class BoundsPairs {
 public:
  // Forgets the boxes; keeps the storage.
  void Clear() { boxes_.clear(); }
  // Adds a box; `id` is given back with its pairs.
  void Add(Vec3 low, Vec3 high, uint32_t group, uint32_t mask, uint32_t id);
  size_t Size() const { return boxes_.size(); }

  // Calls `found(idA, idB)` once for every overlapping pair whose groups and masks match.
  template <class Found>
  void ForEachPair(Found&& found);

 private:
  struct Box {
    float low[3];
    float high[3];
    uint32_t group;
    uint32_t mask;
    uint32_t id;
  };
  // Sorts the boxes by their low end along the sweep axis, which it returns.
  int Sort();

  std::vector<Box> boxes_;
  std::vector<Box> sorted_;
};

template <class Found>
void BoundsPairs::ForEachPair(Found&& found) {
  const int axis = Sort();
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  const size_t count = sorted_.size();
  for (size_t i = 0; i < count; ++i) {
    const Box& a = sorted_[i];
    const float end = a.high[axis];
    for (size_t j = i + 1; j < count; ++j) {
      const Box& b = sorted_[j];
      if (b.low[axis] > end) break;
      if (b.low[u] > a.high[u] || a.low[u] > b.high[u] || b.low[v] > a.high[v] ||
          a.low[v] > b.high[v] || !(a.group & b.mask) || !(b.group & a.mask)) {
        continue;
      }
      found(a.id, b.id);
    }
  }
}

}  // namespace platform

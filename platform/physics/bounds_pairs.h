#pragma once
// BoundsPairs: the pairs of axis-aligned boxes that overlap, found by sorting the boxes along the
// axis on which their centres spread most and sweeping that axis. Each box carries a group and a
// mask; a pair is kept when each box's group is in the other's mask. Boxes that only touch count
// as overlapping; a box with a coordinate that is not a number overlaps nothing. The order of the
// pairs found is unspecified.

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
  // A box's extent across the sweep axis.
  struct Across {
    float lowU, highU, lowV, highV;
  };
  // Sorts the boxes by their low end along the sweep axis into the arrays below.
  void Sort();

  std::vector<Box> boxes_;
  std::vector<uint64_t> keys_;  // scratch of Sort
  // The sorted boxes, a field an array, so that the sweep reads only what it tests.
  std::vector<float> low_;
  std::vector<float> high_;
  std::vector<Across> across_;
  std::vector<uint32_t> groups_;
  std::vector<uint32_t> masks_;
  std::vector<uint32_t> ids_;
};

template <class Found>
void BoundsPairs::ForEachPair(Found&& found) {
  Sort();
  const size_t count = low_.size();
  for (size_t i = 0; i < count; ++i) {
    const float end = high_[i];
    const Across a = across_[i];
    const uint32_t group = groups_[i];
    const uint32_t mask = masks_[i];
    for (size_t j = i + 1; j < count && low_[j] <= end; ++j) {
      const Across& b = across_[j];
      // One branch for the whole test: most boxes met along the axis are apart across it.
      const bool overlap = (b.lowU <= a.highU) & (a.lowU <= b.highU) & (b.lowV <= a.highV) &
                           (a.lowV <= b.highV) & ((group & masks_[j]) != 0) &
                           ((groups_[j] & mask) != 0);
      if (overlap) found(ids_[i], ids_[j]);
    }
  }
}

}  // namespace platform

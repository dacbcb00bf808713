#pragma once
// BoundsPairs: the pairs of axis-aligned boxes that overlap, found by sorting the boxes along the
// axis on which their centres spread most and sweeping that axis. Each box carries a group and a
// mask; a pair is kept when each box's group is in the other's mask. A passive box never pairs
// with another passive box (scenery that only moving boxes may touch), and the sweep does not
// even meet two of them. Boxes that only touch count as overlapping; a box with a coordinate that
// is not a number overlaps nothing. The order of the pairs found is unspecified.

#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace platform {

class BoundsPairs {
 public:
  // Forgets the boxes; keeps the storage.
  void Clear() { boxes_.clear(); }
  // Adds a box; `id` is given back with its pairs.
  void Add(Vec3 low, Vec3 high, uint32_t group, uint32_t mask, uint32_t id, bool passive = false);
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
    bool passive;
  };
  // A box's extent across the sweep axis.
  struct Across {
    float lowU, highU, lowV, highV;
  };
  // Boxes sorted by their low end along the sweep axis, a field an array, so that the sweep
  // reads only what it tests.
  struct Sorted {
    std::vector<float> low;
    std::vector<float> high;
    std::vector<Across> across;
    std::vector<uint32_t> groups;
    std::vector<uint32_t> masks;
    std::vector<uint32_t> ids;
    size_t Size() const { return low.size(); }
  };
  // Sorts the active and the passive boxes into the lists below.
  void Sort();
  void Fill(Sorted& sorted, bool passive, int axis);
  // Calls `found` for box `i` of `a` and every box of `b` from `from` on that starts within it.
  template <class Found>
  static void Meet(const Sorted& a, size_t i, const Sorted& b, size_t from, Found& found);

  std::vector<Box> boxes_;
  std::vector<uint64_t> keys_;  // scratch of Sort
  Sorted active_;
  Sorted passive_;
};

template <class Found>
void BoundsPairs::Meet(const Sorted& a, size_t i, const Sorted& b, size_t from, Found& found) {
  const float end = a.high[i];
  const Across box = a.across[i];
  const uint32_t group = a.groups[i];
  const uint32_t mask = a.masks[i];
  const size_t count = b.Size();
  for (size_t j = from; j < count && b.low[j] <= end; ++j) {
    const Across& other = b.across[j];
    // One branch for the whole test: most boxes met along the axis are apart across it.
    const bool overlap = (other.lowU <= box.highU) & (box.lowU <= other.highU) &
                         (other.lowV <= box.highV) & (box.lowV <= other.highV) &
                         ((group & b.masks[j]) != 0) & ((b.groups[j] & mask) != 0);
    if (overlap) found(a.ids[i], b.ids[j]);
  }
}

template <class Found>
void BoundsPairs::ForEachPair(Found&& found) {
  Sort();
  const Sorted& active = active_;
  const Sorted& passive = passive_;
  // Each pair is met from the box that starts first along the axis, the active one on a tie.
  size_t firstPassive = 0;
  for (size_t i = 0; i < active.Size(); ++i) {
    Meet(active, i, active, i + 1, found);
    while (firstPassive < passive.Size() && passive.low[firstPassive] < active.low[i])
      ++firstPassive;
    Meet(active, i, passive, firstPassive, found);
  }
  size_t firstActive = 0;
  for (size_t i = 0; i < passive.Size(); ++i) {
    while (firstActive < active.Size() && active.low[firstActive] <= passive.low[i])
      ++firstActive;
    Meet(passive, i, active, firstActive, found);
  }
}

}  // namespace platform

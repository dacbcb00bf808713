#pragma once
// BoundsPairs: the pairs of axis-aligned boxes that overlap, found by sorting the boxes along an
// axis and sweeping it: of the two axes on which their centres spread most, the one along which
// the sweep met fewer boxes when last tried (each is tried again now and then, as boxes move). Each
// box carries a group and a mask; a pair is kept when each box's group is in the other's mask.
// Boxes may be kept apart: those of one apart class (scenery that only moving boxes may touch,
// shots that never meet each other) never pair with one another, and the sweep does not even meet
// two of them. Boxes that only touch count as overlapping; a box with a coordinate that is not a
// number overlaps nothing. The order of the pairs found is unspecified.

#include "platform/core/math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

class BoundsPairs {
 public:
  // The apart class of boxes that meet every box.
  static constexpr uint32_t kTogether = 0;

  // Forgets the boxes; keeps the storage.
  void Clear() { boxes_.clear(); }
  // Adds a box; `id` is given back with its pairs. Boxes of the same `apart` class other than
  // kTogether never pair with one another.
  void Add(Vec3 low, Vec3 high, uint32_t group, uint32_t mask, uint32_t id,
           uint32_t apart = kTogether);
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
    uint32_t list;  // index in lists_
  };
  // A box's extent across the sweep axis.
  struct Across {
    float lowU, highU, lowV, highV;
  };
  // Boxes sorted by their low end along the sweep axis, a field an array, so that the sweep
  // reads only what it tests.
  struct Sorted {
    uint32_t apart = kTogether;
    std::vector<float> low;
    std::vector<float> high;
    std::vector<Across> across;
    std::vector<uint32_t> groups;
    std::vector<uint32_t> masks;
    std::vector<uint32_t> ids;
    size_t Size() const { return low.size(); }
    void Resize(size_t count);
    void Set(size_t at, const Box& box, int axis, int u, int v);
  };
  // How many sweeps a measure of an axis serves before that axis is tried again.
  static constexpr uint64_t kRetryAfter = 64;

  // The axis to sweep along this time.
  int ChooseAxis() const;
  // Sorts the boxes into their lists along `axis`.
  void Sort(int axis);
  // The list of an apart class, made on first use.
  uint32_t ListOf(uint32_t apart);
  // Calls `found` for box `i` of `a` and every box of `b` from `from` on that starts within it;
  // returns how many boxes of `b` it met.
  template <class Found>
  static size_t Meet(const Sorted& a, size_t i, const Sorted& b, size_t from, Found& found);
  // Every pair of one box of `a` and one of `b`, each met from the box that starts first along
  // the axis, the one of `a` on a tie; returns the boxes met.
  template <class Found>
  static size_t MeetAcross(const Sorted& a, const Sorted& b, Found& found);

  std::vector<Box> boxes_;
  std::vector<uint64_t> keys_;  // scratch of Sort
  std::vector<size_t> filled_;  // scratch of Sort: boxes of each list placed so far
  // Made on first use and kept; lists_[0] holds the boxes that meet every box.
  std::vector<Sorted> lists_{Sorted{}};
  // The list of each small apart class, + 1; 0 until made.
  static constexpr uint32_t kSmallApart = 64;
  std::array<uint8_t, kSmallApart> smallLists_{};
  // The sweeps so far, and for each axis the boxes met when last swept along it, and when.
  uint64_t sweeps_ = 0;
  size_t metAlong_[3] = {0, 0, 0};
  uint64_t sweptAlong_[3] = {0, 0, 0};  // 0: never
};

template <class Found>
size_t BoundsPairs::Meet(const Sorted& a, size_t i, const Sorted& b, size_t from, Found& found) {
  const float end = a.high[i];
  const Across box = a.across[i];
  const uint32_t group = a.groups[i];
  const uint32_t mask = a.masks[i];
  const size_t count = b.Size();
  size_t j = from;
  for (; j < count && b.low[j] <= end; ++j) {
    const Across& other = b.across[j];
    // One branch for the whole test: most boxes met along the axis are apart across it.
    const bool overlap = (other.lowU <= box.highU) & (box.lowU <= other.highU) &
                         (other.lowV <= box.highV) & (box.lowV <= other.highV) &
                         ((group & b.masks[j]) != 0) & ((b.groups[j] & mask) != 0);
    if (overlap) found(a.ids[i], b.ids[j]);
  }
  return j - from;
}

template <class Found>
size_t BoundsPairs::MeetAcross(const Sorted& a, const Sorted& b, Found& found) {
  size_t met = 0;
  size_t firstB = 0;
  for (size_t i = 0; i < a.Size(); ++i) {
    while (firstB < b.Size() && b.low[firstB] < a.low[i])
      ++firstB;
    met += Meet(a, i, b, firstB, found);
  }
  size_t firstA = 0;
  for (size_t i = 0; i < b.Size(); ++i) {
    while (firstA < a.Size() && a.low[firstA] <= b.low[i])
      ++firstA;
    met += Meet(b, i, a, firstA, found);
  }
  return met;
}

template <class Found>
void BoundsPairs::ForEachPair(Found&& found) {
  const int axis = ChooseAxis();
  Sort(axis);
  size_t met = 0;
  const Sorted& together = lists_[0];
  for (size_t i = 0; i < together.Size(); ++i)
    met += Meet(together, i, together, i + 1, found);
  for (size_t a = 0; a < lists_.size(); ++a) {
    for (size_t b = a + 1; b < lists_.size(); ++b)
      met += MeetAcross(lists_[a], lists_[b], found);
  }
  metAlong_[axis] = met;
  sweptAlong_[axis] = ++sweeps_;
}

}  // namespace platform

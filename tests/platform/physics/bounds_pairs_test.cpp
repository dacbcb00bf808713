#include "platform/physics/bounds_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace kelvarra::test {
namespace {

using platform::BoundsPairs;
using platform::Vec3;

using PairList = std::vector<std::pair<uint32_t, uint32_t>>;

PairList Found(BoundsPairs& bounds) {
  PairList pairs;
  bounds.ForEachPair(
      [&](uint32_t a, uint32_t b) { pairs.emplace_back(std::min(a, b), std::max(a, b)); });
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

TEST(BoundsPairs, TouchingCountsAndMasksMustMatchBothWays) {
  BoundsPairs bounds;
  bounds.Add({0, 0, 0}, {1, 1, 1}, 1, 3, 0);
  bounds.Add({1, 0, 0}, {2, 1, 1}, 2, 3, 1);           // touches 0 face to face
  bounds.Add({0.5f, 1.5f, 0}, {1.5f, 2, 1}, 1, 1, 2);  // above 0 and 1, apart in y
  bounds.Add({0.5f, 0, 0.5f}, {1.5f, 1, 2}, 1, 2, 3);  // overlaps 0 and 1; its mask only takes 1
  EXPECT_EQ(Found(bounds), (PairList{{0, 1}, {1, 3}}));
}

// Against every pair tested one by one, with the boxes spread along each axis in turn so that
// each is the sweep axis once, and some of them passive.
TEST(BoundsPairs, FindsWhatTestingEveryPairFinds) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int wide = 0; wide < 3; ++wide) {
    SCOPED_TRACE(wide);
    struct Box {
      Vec3 low, high;
      uint32_t group, mask;
      bool passive;
    };
    std::vector<Box> boxes;
    BoundsPairs bounds;
    for (uint32_t i = 0; i < 300; ++i) {
      Vec3 centre{unit(random) * 5, unit(random) * 5, unit(random) * 5};
      centre[wide] *= 8;
      const Vec3 half{unit(random) * 0.6f, unit(random) * 0.6f, unit(random) * 0.6f};
      const uint32_t group = 1u << (i % 3);
      const uint32_t mask = i % 4 == 0 ? 1u : 7u;
      const bool passive = i % 5 < 2;
      // Some start where another does, so that ties along the axis are met once.
      if (i % 7 == 3) centre[wide] = boxes[i - 1].low[wide] + half[wide];
      boxes.push_back({centre - half, centre + half, group, mask, passive});
      bounds.Add(centre - half, centre + half, group, mask, i, passive);
    }
    // One long box across the whole spread.
    boxes.push_back({{-1, 2, 2}, {41, 3, 3}, 7, 7, false});
    bounds.Add({-1, 2, 2}, {41, 3, 3}, 7, 7, 300);
    PairList expected;
    for (uint32_t i = 0; i < boxes.size(); ++i) {
      for (uint32_t j = i + 1; j < boxes.size(); ++j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        bool overlap = (a.group & b.mask) && (b.group & a.mask) && !(a.passive && b.passive);
        for (int axis = 0; axis < 3; ++axis)
          overlap = overlap && a.low[axis] <= b.high[axis] && b.low[axis] <= a.high[axis];
        if (overlap) expected.emplace_back(i, j);
      }
    }
    ASSERT_GT(expected.size(), 30u);
    EXPECT_EQ(Found(bounds), expected);
    bounds.Clear();
    EXPECT_TRUE(Found(bounds).empty());
  }
}

// Boxes of one apart class never pair with one another but pair with every other box: random
// boxes in three classes against every pair tested one by one.
TEST(BoundsPairs, BoxesOfOneApartClassNeverPair) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const uint32_t classes[] = {BoundsPairs::kTogether, 1, 7};
  struct Box {
    Vec3 low, high;
    uint32_t apart;
  };
  std::vector<Box> boxes;
  BoundsPairs bounds;
  for (uint32_t i = 0; i < 200; ++i) {
    const Vec3 centre{unit(random) * 6, unit(random) * 3, unit(random) * 3};
    const Vec3 half{0.2f + unit(random) * 0.5f, 0.2f + unit(random) * 0.5f,
                    0.2f + unit(random) * 0.5f};
    const uint32_t apart = classes[i % 3];
    boxes.push_back({centre - half, centre + half, apart});
    bounds.Add(centre - half, centre + half, 1, 1, i, apart);
  }
  PairList expected;
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    for (uint32_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      bool overlap = a.apart == BoundsPairs::kTogether || a.apart != b.apart;
      for (int axis = 0; axis < 3; ++axis)
        overlap = overlap && a.low[axis] <= b.high[axis] && b.low[axis] <= a.high[axis];
      if (overlap) expected.emplace_back(i, j);
    }
  }
  ASSERT_GT(expected.size(), 100u);
  // Several sweeps, so that each of the two widest axes is swept at least once.
  for (int sweep = 0; sweep < 3; ++sweep)
    EXPECT_EQ(Found(bounds), expected) << "sweep " << sweep;
}

}  // namespace
}  // namespace kelvarra::test

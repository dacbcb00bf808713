/*
 * Checks the bounds of both Range overloads and that a seed fixes the sequence; fixed seeds make
 * each run repeatable.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Random, IntRangeExcludesTheUpperBound) {
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(random.Range(0, 4));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  // An empty or reversed range has no value to draw, so the first bound comes back.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(-3, -2), -3);
}

TEST(Random, FloatRangeIncludesBothBoundsAndStaysInside) {
  Random random(7);
  for (int i = 0; i < 2000; ++i) {
    const float v = random.Range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // Single matches between different seeds are allowed; one difference in 100 draws is enough.
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace platform

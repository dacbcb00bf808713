/*
 * Checks the distance from a segment to a point, to another segment and to a box centred on the
 * origin. The functions return squared distances, so the tests take the root before comparing.
 * Swapped or reversed arguments must give the same answer.
 */
#include "platform/physics/shape_sweep.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvarra::test {
namespace {

using platform::SegmentBoxDistance2;
using platform::SegmentPointDistance2;
using platform::SegmentSegmentDistance2;
using platform::Vec3;

TEST(ShapeSweep, SegmentToPoint) {
  struct Case {
    const char* name;
    Vec3 a, b, p;
    float distance;
  };
  // Past the end, the endless line would pass through the point and give 0; the segment stops at x
  // = 1, so 3 is right. With no length there is no direction to project on, and the distance is
  // that to the single point.
  const Case cases[] = {
      {"beside the middle", {-1, 0, 0}, {1, 0, 0}, {0, 2, 0}, 2.0f},
      {"past the end", {-1, 0, 0}, {1, 0, 0}, {4, 0, 0}, 3.0f},
      {"before the start", {-1, 0, 0}, {1, 0, 0}, {-1, 0, -3}, 3.0f},
      {"a segment of no length", {1, 1, 1}, {1, 1, 1}, {1, 1, 3}, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(std::sqrt(SegmentPointDistance2(c.a, c.b, c.p)), c.distance, 1e-5f);
  }
}

TEST(ShapeSweep, SegmentToSegment) {
  struct Case {
    const char* name;
    Vec3 p0, p1, q0, q1;
    float distance;
  };
  // The parallel pair has many nearest points but one distance. In the case of the two ends, (0,
  // 0, 1) to (3, 0, 5) gives √(9 + 16) = 5.
  const Case cases[] = {
      {"crossing above", {-1, 0, 0}, {1, 0, 0}, {0, 1, -1}, {0, 1, 1}, 1.0f},
      {"crossing through", {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, 0.0f},
      {"parallel and overlapping", {0, 0, 0}, {4, 0, 0}, {1, 2, 0}, {6, 2, 0}, 2.0f},
      {"in line with a gap", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}, 2.0f},
      {"end to the side of the other's end", {0, 0, 0}, {0, 0, 1}, {3, 0, 5}, {3, 4, 5}, 5.0f},
      {"one of no length", {0, 3, 0}, {0, 3, 0}, {0, -1, 0}, {0, 1, 0}, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(std::sqrt(SegmentSegmentDistance2(c.p0, c.p1, c.q0, c.q1)), c.distance, 1e-5f);
    // Exchanges the two segments and reverses both.
    EXPECT_NEAR(std::sqrt(SegmentSegmentDistance2(c.q1, c.q0, c.p1, c.p0)), c.distance, 1e-5f);
  }
}

TEST(ShapeSweep, SegmentToBox) {
  const Vec3 half{1, 2, 3};
  struct Case {
    const char* name;
    Vec3 a, b;
    float distance;
  };
  // Both ends of the diagonal past the corner are 1.5 from the box, but its middle is only √0.5
  // away, so testing the ends is not enough. Past an edge, y and z each lie 1 outside, which makes
  // √2.
  const Case cases[] = {
      {"through the box", {-5, 0, 0}, {5, 0, 0}, 0.0f},
      {"ending inside", {0, 0, -9}, {0, 0, 0}, 0.0f},
      {"along a face", {2, -5, 0}, {2, 5, 0}, 1.0f},
      {"past an edge", {-5, 3, 4}, {5, 3, 4}, std::sqrt(2.0f)},
      // Diagonal past the corner (1, 2, 3): nearest at (1.5, 2.5, 3) in the plane z = 3.
      {"past a corner", {0.5f, 3.5f, 3}, {2.5f, 1.5f, 3}, std::sqrt(0.5f)},
      {"short of the box", {5, 0, 0}, {3, 0, 0}, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(c.a, c.b, half)), c.distance, 1e-5f);
    // The same segment run backwards, so that the nearest point falls at the other end of its
    // range.
    EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(c.b, c.a, half)), c.distance, 1e-5f);
  }
}

}  // namespace
}  // namespace kelvarra::test

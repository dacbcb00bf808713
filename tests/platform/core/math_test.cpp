/*
 * Pins down the numeric rules of the math helpers with small worked cases. Integer helpers must
 * round halves to even and stop at the 32-bit limits instead of wrapping. Rotation helpers must
 * agree on axis order and survive a trip to angles and back, and stepping towards a target must
 * not pass it.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

TEST(RoundToInt, NearestWithHalvesToEven) {
  // 2.5 and 3.5 both lie halfway, and each goes to its even neighbour, 2 and 4. Values beyond the
  // integer range, such as 1e12, end at the nearest limit.
  const struct {
    float value;
    int32_t expected;
  } cases[] = {{2.5f, 2},
               {3.5f, 4},
               {35.5f, 36},
               {-2.5f, -2},
               {0.49f, 0},
               {2.51f, 3},
               {-0.5f, 0},
               {40.0f, 40},
               {1e12f, std::numeric_limits<int32_t>::max()},
               {-1e12f, std::numeric_limits<int32_t>::min()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundToInt(c.value), c.expected);
  }
  // The product is taken in single precision: 45 * 0.4f is 18.0000007, not a half.
  EXPECT_EQ(RoundToInt(45 * 0.4f), 18);
}

TEST(Saturating, StopsAtThe32BitRange) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(SaturatingAdd(kMax - 1, 5), kMax);
  EXPECT_EQ(SaturatingAdd(kMin + 1, -5), kMin);
  EXPECT_EQ(SaturatingSub(kMax, -1), kMax);
  // The exact result, 2147483648, is one more than kMax.
  EXPECT_EQ(SaturatingSub(0, kMin), kMax);
  EXPECT_EQ(SaturatingSub(kMin, 1), kMin);
  EXPECT_EQ(SaturatingSub(5, 7), -2);
  EXPECT_EQ(SaturatingAdd(20, 20), 40);
  // 2^20 * 2^12 is 2^32, whose low 32 bits are all zero, so a wrapped product would read 0 here.
  EXPECT_EQ(SaturatingMul(1 << 20, 1 << 12), kMax);
  EXPECT_EQ(SaturatingMul(-(1 << 20), 1 << 12), kMin);
  EXPECT_EQ(SaturatingMul(100, 21), 2100);
  EXPECT_EQ(Clamp(12, 20, 100000), 20);
  EXPECT_EQ(Clamp(200000, 20, 100000), 100000);
}

TEST(Euler, RollThenPitchThenYaw) {
  // Yaw 90 turns forward (+z) to +x; pitch 90 turns forward down to -y.
  const Vec3 yawed = QuatFromEuler({0, 90, 0}) * kForward;
  EXPECT_NEAR(yawed.x, 1.0f, 1e-5f);
  const Vec3 pitched = QuatFromEuler({90, 0, 0}) * kForward;
  EXPECT_NEAR(pitched.y, -1.0f, 1e-5f);
  // Roll is applied first, so it does not move the forward axis of a yawed object.
  const Vec3 both = QuatFromEuler({0, 90, 45}) * kForward;
  EXPECT_NEAR(both.x, 1.0f, 1e-5f);

  const Vec3 angles[] = {{10, 20, 30}, {350, 5, 0}, {45, 300, 120}, {0, 180, 0}};
  for (const Vec3& e : angles) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const Vec3 back = EulerFromQuat(QuatFromEuler(e));
    const Quat a = QuatFromEuler(e);
    const Quat b = QuatFromEuler(back);
    // Rotations are compared rather than angles, as different angles can describe one rotation.
    // The absolute value is needed because q and -q are the same rotation, with a dot product of
    // -1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(MoveTowards, StopsAtTheTarget) {
  const Vec3 a = MoveTowards({0, 0, 0}, {10, 0, 0}, 3);
  EXPECT_FLOAT_EQ(a.x, 3.0f);
  // The step of 3 is longer than the distance of 1, so the result is the target.
  const Vec3 b = MoveTowards({0, 0, 0}, {1, 0, 0}, 3);
  EXPECT_FLOAT_EQ(b.x, 1.0f);
}

}  // namespace
}  // namespace platform

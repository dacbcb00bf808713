/*
 * Converts between Euler angles, quaternions and directions, and does integer arithmetic that
 * stops at the 32-bit limits. Both Euler conversions share one axis order, which must change in
 * both or neither.
 */
#include "platform/core/math.h"

#include <glm/gtx/euler_angles.hpp>

#include <cmath>
#include <limits>

namespace platform {

namespace {
float WrapDegrees(float degrees) {
  // fmod keeps the sign of its input: -450 becomes -90, then 270.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // fmod can leave 360 - epsilon rounding to exactly 360.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}
}  // namespace

Quat QuatFromEuler(Vec3 e) {
  const Vec3 r = glm::radians(e);
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

Vec3 EulerFromQuat(Quat q) {
  float yaw = 0, pitch = 0, roll = 0;
  // Angles come out as yaw, pitch, roll, while the returned vector holds pitch in x and yaw in y.
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), yaw, pitch, roll);
  return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)),
          WrapDegrees(glm::degrees(roll))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float length = glm::length(forward);
  if (length < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / length;
  // Operand order matters: up +y and forward +z give right +x, hence the identity rotation.
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // forward is parallel to up: pick any perpendicular right axis.
    r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(basis));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  const Vec3 delta = target - current;
  const float distance = glm::length(delta);
  // The zero test prevents a division by zero when `maxDistance` is negative.
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + delta / distance * maxDistance;
}

int32_t RoundToInt(float value) {
  constexpr float kMax = 2147483520.0f;  // largest float below 2^31
  // NaN fails both range checks below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= kMax) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  // 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int32_t>(std::nearbyint(value));  // default rounding mode: halves to even
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  int32_t result = 0;
  if (__builtin_add_overflow(a, b, &result)) {
    // A sum overflows only when both operands have the same sign, so `b` alone tells the
    // direction.
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
  }
  return result;
}

int32_t SaturatingSub(int32_t a, int32_t b) {
  int32_t result = 0;
  if (__builtin_sub_overflow(a, b, &result)) {
    // Subtracting a negative can only overflow upwards, and subtracting a positive only downwards.
    return b < 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
  }
  return result;
}

int32_t SaturatingMul(int32_t a, int32_t b) {
  int32_t result = 0;
  if (__builtin_mul_overflow(a, b, &result)) {
    // Neither factor is zero after an overflow, so equal signs mean a positive product.
    return (a < 0) == (b < 0) ? std::numeric_limits<int32_t>::max()
                              : std::numeric_limits<int32_t>::min();
  }
  return result;
}

}  // namespace platform

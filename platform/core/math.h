#pragma once
// Vector, rotation and rounding helpers shared by the engine and the game.

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using ColorRgba = glm::vec4;  // r, g, b, a in 0..1

// A half-line from `origin` along `direction` (unit length where a query needs it).
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied as roll about z, then pitch about x, then yaw about y.
Quat QuatFromEuler(Vec3 eulerDegrees);
// The inverse of QuatFromEuler; each angle in [0, 360).
Vec3 EulerFromQuat(Quat rotation);

// A rotation whose forward (+z) axis points along `forward` and whose up is as close to `up` as
// possible. A zero `forward` gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

// The length of `v`, and the distance between two points.
inline float Length(Vec3 v) {
  return glm::length(v);
}
inline float Distance(Vec3 a, Vec3 b) {
  return glm::distance(a, b);
}

// `a` at t = 0 to `b` at t = 1, along the line between them (t is not clamped).
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return glm::mix(a, b, t);
}

// 0 below `edge0`, 1 above `edge1`, and the smooth Hermite step between them.
inline float SmoothStep(float edge0, float edge1, float x) {
  return glm::smoothstep(edge0, edge1, x);
}

// `current` moved towards `target` by at most `maxDistance`, never past it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);

// Nearest integer, halves to even, saturating at the 32-bit range. Pass the single-precision
// product as it was computed (e.g. RoundToInt(h * 0.4f)).
int32_t RoundToInt(float value);

template <class T>
constexpr T Clamp(T value, T lo, T hi) {
  return value < lo ? lo : (value > hi ? hi : value);
}

// a + b, saturating at the 32-bit range instead of overflowing.
int32_t SaturatingAdd(int32_t a, int32_t b);
// a - b, saturating at the 32-bit range instead of overflowing.
int32_t SaturatingSub(int32_t a, int32_t b);
// a * b, saturating at the 32-bit range instead of overflowing.
int32_t SaturatingMul(int32_t a, int32_t b);

}  // namespace platform

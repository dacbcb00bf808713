#include "platform/physics/shape_sweep.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr float kTiny = 1e-12f;

float Clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

float Length2(Vec3 v) {
  return glm::dot(v, v);
}

float PointBoxDistance2(Vec3 p, Vec3 halfExtents) {
  float sum = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float excess = std::abs(p[axis]) - halfExtents[axis];
    if (excess > 0.0f) sum += excess * excess;
  }
  return sum;
}

}  // namespace

float SegmentPointDistance2(Vec3 a, Vec3 b, Vec3 p) {
  const Vec3 d = b - a;
  const float length2 = Length2(d);
  const float t = length2 > kTiny ? Clamp01(glm::dot(p - a, d) / length2) : 0.0f;
  return Length2(a + d * t - p);
}

float SegmentSegmentDistance2(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
  const Vec3 d1 = p1 - p0;
  const Vec3 d2 = q1 - q0;
  const Vec3 r = p0 - q0;
  const float a = Length2(d1);
  const float e = Length2(d2);
  const float f = glm::dot(d2, r);
  if (a <= kTiny) return SegmentPointDistance2(q0, q1, p0);
  if (e <= kTiny) return SegmentPointDistance2(p0, p1, q0);
  const float c = glm::dot(d1, r);
  const float b = glm::dot(d1, d2);
  const float denominator = a * e - b * b;
  // Parallel segments: any point of the first will do as a start.
  float s = denominator > kTiny * a * e ? Clamp01((b * f - c * e) / denominator) : 0.0f;
  float t = (b * s + f) / e;
  if (t < 0.0f) {
    t = 0.0f;
    s = Clamp01(-c / a);
  } else if (t > 1.0f) {
    t = 1.0f;
    s = Clamp01((b - c) / a);
  }
  return Length2(p0 + d1 * s - (q0 + d2 * t));
}

float SegmentBoxDistance2(Vec3 a, Vec3 b, Vec3 halfExtents) {
  // The squared distance along the segment is convex and quadratic between the points where a
  // coordinate crosses a face plane; the least value lies at an end or at one interval's vertex.
  const Vec3 d = b - a;
  std::array<float, 8> cuts{0.0f, 1.0f};
  size_t count = 2;
  for (int axis = 0; axis < 3; ++axis) {
    if (d[axis] == 0.0f) continue;
    for (const float face : {-halfExtents[axis], halfExtents[axis]}) {
      const float t = (face - a[axis]) / d[axis];
      if (t > 0.0f && t < 1.0f) cuts[count++] = t;
    }
  }
  std::sort(cuts.begin(), cuts.begin() + count);
  float best = std::min(PointBoxDistance2(a, halfExtents), PointBoxDistance2(b, halfExtents));
  for (size_t i = 0; i + 1 < count && best > 0.0f; ++i) {
    const float from = cuts[i];
    const float to = cuts[i + 1];
    const Vec3 middle = a + d * (0.5f * (from + to));
    // The quadratic A t^2 + B t + C of the axes outside the box over this interval.
    float quadratic = 0.0f;
    float linear = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
      const float h = halfExtents[axis];
      if (std::abs(middle[axis]) <= h) continue;
      const float offset = a[axis] - (middle[axis] > 0.0f ? h : -h);
      quadratic += d[axis] * d[axis];
      linear += 2.0f * d[axis] * offset;
    }
    const float t = quadratic > 0.0f ? std::clamp(-linear / (2.0f * quadratic), from, to) : from;
    best = std::min(best, PointBoxDistance2(a + d * t, halfExtents));
  }
  return best;
}

}  // namespace platform

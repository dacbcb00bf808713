#pragma once
// The run's one seeded random generator: the same seed gives the same run.

#include "platform/core/math.h"

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : generator_(seed) {}

  void Seed(uint64_t seed) { generator_.seed(seed); }

  // A uniform int in [lo, hi); lo when hi <= lo.
  int Range(int lo, int hi);
  // A uniform float in [lo, hi], both bounds included.
  float Range(float lo, float hi);
  // A uniform float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }
  // A uniform point inside the unit sphere.
  Vec3 InsideUnitSphere();

 private:
  std::mt19937_64 generator_;
};

}  // namespace platform

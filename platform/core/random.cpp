#include "platform/core/random.h"

namespace platform {

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Computed by hand rather than with std::uniform_int_distribution so that runs replay the same
  // on every standard library.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw = generator_();
  while (draw >= limit)
    draw = generator_();
  return static_cast<int>(lo + static_cast<int64_t>(draw % span));
}

float Random::Range(float lo, float hi) {
  if (hi <= lo) return lo;
  // 24 random bits over 2^24 - 1 steps reach both ends exactly.
  const float unit = static_cast<float>(generator_() >> 40) / 16777215.0f;
  return lo + (hi - lo) * unit;
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace platform

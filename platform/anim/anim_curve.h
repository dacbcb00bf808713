#pragma once
// AnimCurve: a value over time through keys, cubic Hermite between neighbouring keys. Before the
// first key and after the last it holds their values; an empty curve is 0 everywhere.

#include <vector>

namespace platform {

struct AnimKey {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per second) arriving at and leaving the key.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimCurve {
 public:
  AnimCurve() = default;
  // Keys in any order; they are kept sorted by time (keys of equal time keep their order).
  explicit AnimCurve(std::vector<AnimKey> keys);

  // A straight line from (startTime, startValue) to (endTime, endValue).
  static AnimCurve Linear(float startTime, float startValue, float endTime, float endValue);
  // From (startTime, startValue) to (endTime, endValue), flat at both ends.
  static AnimCurve EaseInOut(float startTime, float startValue, float endTime, float endValue);

  float Evaluate(float time) const;

  const std::vector<AnimKey>& Keys() const { return keys_; }
  // Inserts a key after any of equal time.
  void AddKey(AnimKey key);
  // The time of the last key; 0 when empty.
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<AnimKey> keys_;  // sorted by time
};

}  // namespace platform

/*
 * Interpolates between the two keys around a time with a cubic Hermite polynomial and holds the
 * end values outside them. The constructor sorts and AddKey inserts in order, because Evaluate
 * finds its segment by binary search.
 */
#include "platform/anim/anim_curve.h"

#include <utility>
#include <vector>
#include "platform/content/type_registrar.h"

#include <algorithm>

namespace platform {

namespace {
bool EarlierTime(float time, const AnimKey& key) {
  return time < key.time;
}
}  // namespace

AnimCurve::AnimCurve(std::vector<AnimKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
}

AnimCurve AnimCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
  const float span = endTime - startTime;
  // Two keys at the same time get a flat slope instead of a division by zero.
  const float slope = span != 0.0f ? (endValue - startValue) / span : 0.0f;
  return AnimCurve({{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}});
}

AnimCurve AnimCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
  return AnimCurve({{startTime, startValue, 0.0f, 0.0f}, {endTime, endValue, 0.0f, 0.0f}});
}

void AnimCurve::AddKey(AnimKey key) {
  // Goes after keys of equal time, matching the order the stable sort keeps.
  keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key.time, EarlierTime), key);
}

float AnimCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // Negated so that a NaN time also ends here.
  if (!(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time, EarlierTime);
  const AnimKey& a = *(next - 1);
  const AnimKey& b = *next;
  // Above zero, since the search gives a.time <= time < b.time.
  const float span = b.time - a.time;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, hence the factor span. Easing from 0 to 10 gives 1.5625
  // at a quarter and 5 halfway.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

KELVARRA_REGISTER_TYPE(AnimKey) {
  t.Field("time", &AnimKey::time);
  t.Field("value", &AnimKey::value);
  t.Field("inTangent", &AnimKey::inTangent);
  t.Field("outTangent", &AnimKey::outTangent);
}

KELVARRA_REGISTER_TYPE(AnimCurve) {
  t.Field("keys", &AnimCurve::Keys,
          [](AnimCurve& curve, std::vector<AnimKey> keys) { curve = AnimCurve(std::move(keys)); });
}

}  // namespace platform

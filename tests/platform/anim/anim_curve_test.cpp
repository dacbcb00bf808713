/*
 * Checks a keyframed curve by sampling it at its keys, between them and beyond its ends. Between
 * two keys it is a cubic Hermite segment shaped by the first key's outgoing tangent and the
 * second's incoming one; outside the keys it holds the nearest end value. The shared sampling
 * helper allows for rounding, while the test of the keys themselves demands exact values.
 */
#include "platform/anim/anim_curve.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Sample {
  float time;
  float value;
};

void ExpectSamples(const AnimCurve& curve, std::initializer_list<Sample> samples) {
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.time);
    EXPECT_NEAR(curve.Evaluate(s.time), s.value, 1e-5f);
  }
}

TEST(AnimCurve, EmptyIsZeroEverywhere) {
  ExpectSamples(AnimCurve(), {{-1.0f, 0.0f}, {0.0f, 0.0f}, {3.5f, 0.0f}});
}

TEST(AnimCurve, PassesThroughItsKeysWhateverTheTangents) {
  // A key lists its time, value, incoming tangent and outgoing tangent.
  const AnimCurve curve({{0.0f, 1.0f, 0.0f, 5.0f},
                         {0.5f, -2.0f, 3.0f, -7.0f},
                         {2.0f, 4.0f, 1.0f, 0.0f},
                         {2.5f, 4.0f, -9.0f, 2.0f}});
  for (const AnimKey& key : curve.Keys()) {
    SCOPED_TRACE(key.time);
    EXPECT_EQ(curve.Evaluate(key.time), key.value);
  }
}

TEST(AnimCurve, LinearTangentsInterpolateLinearly) {
  // The slope is (10 - 2) / (3 - 1) = 4 a second, so time 1.5 gives 2 + 0.5 * 4 = 4.
  ExpectSamples(AnimCurve::Linear(1.0f, 2.0f, 3.0f, 10.0f),
                {{1.5f, 4.0f}, {2.0f, 6.0f}, {2.5f, 8.0f}, {2.9f, 9.6f}});
  // Three keys, each segment its own slope.
  const AnimCurve bent(
      {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, -1.0f}, {3.0f, 0.0f, -1.0f, -1.0f}});
  ExpectSamples(bent, {{0.25f, 0.5f}, {0.75f, 1.5f}, {1.5f, 1.5f}, {2.5f, 0.5f}});
}

TEST(AnimCurve, HoldsTheEndValuesOutsideTheKeys) {
  const AnimCurve curve = AnimCurve::Linear(1.0f, 2.0f, 3.0f, 10.0f);
  ExpectSamples(curve, {{-5.0f, 2.0f}, {0.999f, 2.0f}, {3.001f, 10.0f}, {100.0f, 10.0f}});
  ExpectSamples(AnimCurve({{2.0f, 7.0f, 1.0f, 1.0f}}), {{0.0f, 7.0f}, {2.0f, 7.0f}, {9.0f, 7.0f}});
}

TEST(AnimCurve, TangentsAreSlopesPerSecond) {
  // Hermite basis at the midpoint: h10 = 1/8, h11 = -1/8 of span × tangent.
  const struct {
    float span;
    float outTangent;
    float inTangent;
    float expected;
  } cases[] = {{1.0f, 2.0f, 0.0f, 0.25f}, {2.0f, 2.0f, 0.0f, 0.5f}, {2.0f, 0.0f, 4.0f, -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.span << " " << c.outTangent << " " << c.inTangent);
    // Both keys have value 0, so the midpoint shows the tangents alone: a span of 2 with an
    // outgoing tangent of 2 gives 2 * 2 / 8 = 0.5.
    const AnimCurve curve({{0.0f, 0.0f, 0.0f, c.outTangent}, {c.span, 0.0f, c.inTangent, 0.0f}});
    EXPECT_NEAR(curve.Evaluate(c.span * 0.5f), c.expected, 1e-6f);
  }
}

TEST(AnimCurve, EaseInOutStartsAndEndsFlat) {
  const AnimCurve curve = AnimCurve::EaseInOut(0.0f, 1.0f, 2.0f, 3.0f);
  // Time 0.5 is a quarter of the way, where 3s² - 2s³ is 0.15625, and 1 + 2 * 0.15625 = 1.3125.
  ExpectSamples(curve, {{1.0f, 2.0f}, {0.5f, 1.3125f}, {1.5f, 2.6875f}});
  // A straight line would have risen by 1e-3 at this distance from the end; the eased curve rises
  // by about 1.5e-6.
  const float h = 1e-3f;
  EXPECT_LT(curve.Evaluate(h) - 1.0f, 1e-5f);
  EXPECT_LT(3.0f - curve.Evaluate(2.0f - h), 1e-5f);
  float previous = curve.Evaluate(0.0f);
  for (float t = 0.05f; t <= 2.0f; t += 0.05f) {
    const float value = curve.Evaluate(t);
    EXPECT_GE(value, previous) << t;
    previous = value;
  }
}

TEST(AnimCurve, KeysAreKeptInTimeOrder) {
  // The constructor has to sort these two keys, and AddKey then has to insert one between them as
  // well as append one.
  AnimCurve curve({{2.0f, 20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
  curve.AddKey({1.0f, 10.0f, 0.0f, 0.0f});
  curve.AddKey({3.0f, 30.0f, 0.0f, 0.0f});
  std::vector<float> times;
  for (const AnimKey& key : curve.Keys())
    times.push_back(key.time);
  EXPECT_EQ(times, (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(curve.EndTime(), 3.0f);
  ExpectSamples(curve, {{1.0f, 10.0f}, {-1.0f, 0.0f}, {4.0f, 30.0f}});
}

}  // namespace
}  // namespace platform

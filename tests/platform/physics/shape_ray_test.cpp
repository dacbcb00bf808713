/*
 * Checks rays against a box, a sphere and a capsule standing at the origin, with no scene or
 * physics world involved. Tables of cases go through one shared check of distance and surface
 * normal. Rays that start inside a shape or point away from it must report no hit.
 */
#include "platform/physics/shape_ray.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvarra::test {
namespace {

using platform::ShapeRayHit;
using platform::Vec3;

struct Case {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  std::optional<float> distance;  // nothing: a miss
  Vec3 normal{0.0f};
};

// A failed ASSERT leaves this function but not the caller's loop, so the remaining cases still
// run.
void Check(const Case& c, const std::optional<ShapeRayHit>& hit) {
  SCOPED_TRACE(c.name);
  ASSERT_EQ(hit.has_value(), c.distance.has_value());
  // Both sides agree by now, so past this line the expected distance has a value.
  if (!hit) return;
  EXPECT_NEAR(hit->distance, *c.distance, 1e-5f);
  EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-5f);
  EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-5f);
  EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-5f);
}

TEST(ShapeRay, Box) {
  // Three different half sizes, so that mixed-up axes change the result. The slanted ray drops
  // from y = 4 to 2 while z goes from -4 to -2, a path of 2√2.
  const Vec3 half{1, 2, 3};
  const Case cases[] = {
      {"face", {-5, 0, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
      {"face from above", {0.5f, 10, -2}, {0, -1, 0}, 8.0f, {0, 1, 0}},
      {"edge on", {-5, 2, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
      {"just past an edge", {-5, 2.001f, 0}, {1, 0, 0}, std::nullopt},
      {"slanted onto the top",
       {0, 4, -4},
       glm::normalize(Vec3(0, -1, 1)),
       2.0f * 1.41421356f,
       {0, 1, 0}},
      {"pointing away", {-5, 0, 0}, {-1, 0, 0}, std::nullopt},
      {"from inside", {0, 0, 0}, {1, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases)
    Check(c, platform::RayBox(c.origin, c.direction, half));
}

TEST(ShapeRay, Sphere) {
  // Off centre at x = 0.6, the surface is at z = -0.8, so 5 - 0.8 = 4.2. With radius 1 the normal
  // equals the point hit.
  const Case cases[] = {
      {"centre on", {0, 0, -5}, {0, 0, 1}, 4.0f, {0, 0, -1}},
      {"off centre", {0.6f, 0, -5}, {0, 0, 1}, 4.2f, {0.6f, 0, -0.8f}},
      {"grazing past", {1.001f, 0, -5}, {0, 0, 1}, std::nullopt},
      {"behind the origin", {0, 0, 5}, {0, 0, 1}, std::nullopt},
      {"from inside", {0, 0.5f, 0}, {0, 0, 1}, std::nullopt},
  };
  for (const Case& c : cases)
    Check(c, platform::RaySphere(c.origin, c.direction, 1.0f));
}

TEST(ShapeRay, Capsule) {
  // Radius 0.5, cap centres at y = -1 and 1: from y = -1.5 to 1.5.
  const Case cases[] = {
      {"side", {-3, 0.5f, 0}, {1, 0, 0}, 2.5f, {-1, 0, 0}},
      {"top cap", {0, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},
      {"bottom cap from the side", {-3, -1.3f, 0}, {1, 0, 0}, 3.0f - 0.4f, {-0.8f, -0.6f, 0}},
      {"beside the top cap", {-3, 1.6f, 0}, {1, 0, 0}, std::nullopt},
      {"along the axis, below", {0, -4, 0}, {0, 1, 0}, 2.5f, {0, -1, 0}},
      {"from inside", {0, 1.2f, 0.1f}, {1, 0, 0}, std::nullopt},
  };
  // The bottom cap is met 0.3 below its centre, where its half width is √(0.25 - 0.09) = 0.4.
  for (const Case& c : cases)
    Check(c, platform::RayCapsule(c.origin, c.direction, 0.5f, 1.0f));
}

}  // namespace
}  // namespace kelvarra::test

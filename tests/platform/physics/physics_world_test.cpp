/*
 * Checks which colliders PhysicsWorld finds by ray and by sphere overlap, using boxes, balls and
 * capsules of known size. The fixture creates them in a scene, a world step or SyncTransforms
 * carries their placement into the physics world, and the results are compared with distances
 * worked out by hand. Moves are followed by a step or a sync before the query, whereas changes of
 * layer, disabling, deactivation and destruction are also queried straight away. Lists are
 * compared in order, so the order of the results is part of what is checked.
 */
#include "platform/physics/physics_world.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kelvarra::test {
namespace {

using platform::BoxCollider;
using platform::CapsuleCollider;
using platform::Collider;
using platform::LayerBit;
using platform::PhysicsWorld;
using platform::SceneObject;
using platform::SphereCollider;
using platform::Vec3;

// Physics() looks the system up in the current scene at each call, so a test that loads a scene
// partway does not go on using the previous scene's system.
class PhysicsQueries : public ::testing::Test {
 protected:
  // The position is the centre of the box: one of size 1 at y = 2 has its top at 2.5.
  SceneObject& Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f)) {
    SceneObject& object = world.Create(name);
    object.SetPosition(position);
    object.Add<BoxCollider>().size = size;
    return object;
  }
  PhysicsWorld& Physics() { return world.Scene().System<PhysicsWorld>(); }
  // Keeps order and duplicates, so a comparison of names also shows a collider found twice.
  std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (const Collider* collider : colliders)
      names.push_back(collider->Object().Name());
    return names;
  }

  TestWorld world;
};

// Looking straight down from y = 10, the ray meets Tower's top (2 + 0.5) after 7.5 units and
// Ground's (0 + 0.5) after 9.5. Ghost's top at 5.5 would come first, after 4.5, so a distance of
// 7.5 also shows that its disabled collider was passed over.
TEST_F(PhysicsQueries, RayTakesTheNearestColliderItMayHit) {
  struct Case {
    const char* name;
    std::function<void(TestWorld&, SceneObject& tower)> change;
    uint32_t excludedLayers;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const float unlimited = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"nothing in the way", nullptr, 0, unlimited, "Tower", 7.5f},
      {"tower on the ignored layer", [](TestWorld&, SceneObject& t) { t.SetLayer(2); },
       LayerBit(platform::kIgnoreRaycastLayer), unlimited, "Ground", 9.5f},
      {"another layer excluded", [](TestWorld&, SceneObject& t) { t.SetLayer(2); }, LayerBit(0),
       unlimited, "Tower", 7.5f},
      {"tower collider disabled",
       [](TestWorld&, SceneObject& t) { t.Get<Collider>()->SetEnabled(false); }, 0, unlimited,
       "Ground", 9.5f},
      {"tower inactive", [](TestWorld&, SceneObject& t) { t.SetActive(false); }, 0, unlimited,
       "Ground", 9.5f},
      {"tower marked for destruction", [](TestWorld& w, SceneObject& t) { w.Scene().Destroy(t); },
       0, unlimited, "Ground", 9.5f},
      {"too short to reach", nullptr, 0, 7.0f, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject& tower = Box("Tower", {0, 2, 0});
    Box("Ghost", {0, 5, 0}).Get<Collider>()->SetEnabled(false);
    Physics().SyncTransforms();
    // The change comes after the sync and no other sync follows, so the ray has to go by the
    // tower's state at the moment of the call. A nullptr in the table makes an empty function,
    // which must not be called.
    if (c.change) c.change(world, tower);

    // The direction is two units long, but distances count in world units: 7.5 is expected, not
    // 3.75, and a limit of 7 falls short of the tower.
    const auto hit = Physics().Raycast({0, 10, 0}, {0, -2, 0}, c.maxDistance, c.excludedLayers);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), c.expected);
    EXPECT_EQ(hit->collider, hit->object->Get<Collider>());
    EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
    EXPECT_NEAR(hit->point.y, 10.0f - c.distance, 1e-5f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
  }
}

TEST_F(PhysicsQueries, RayFollowsTheObjectsRotationAndScale) {
  SceneObject& pillar = Box("Pillar", {0, 0, 0}, {4, 1, 1});
  pillar.SetEulerAngles({0, 0, 90});  // the long side now stands upright
  SceneObject& slab = Box("Slab", {10, 0, 0});
  slab.SetLocalScale({1, 6, 1});
  world.Step();

  // Turned upright, the box of length 4 reaches y = 2 and the ray travels 10 - 2 = 8. Without the
  // rotation its top would be at 0.5 and the distance 9.5.
  const auto top = Physics().Raycast(platform::Ray{{0, 10, 0}, {0, -1, 0}});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->object, &pillar);
  EXPECT_NEAR(top->distance, 8.0f, 1e-5f);

  // The scale multiplies the size: 1 * 6 gives a half height of 3, so 10 - 3 = 7.
  const auto side = Physics().Raycast({10, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(side);
  EXPECT_EQ(side->object, &slab);
  EXPECT_NEAR(side->distance, 7.0f, 1e-5f);
}

TEST_F(PhysicsQueries, OverlapSphereTouchesSurfacesInCreationOrder) {
  // Surfaces at these distances from the origin: Ball 1.5, Wide 1.0 (its centre at 3),
  // Scaled 2.5 (a half-size box scaled by 4), Pill 3.0 (a trigger).
  SceneObject& ball = world.Create("Ball");
  ball.SetPosition({0, 0, -2});
  ball.Add<SphereCollider>();
  Box("Wide", {3, 0, 0}, {4, 2, 2});
  SceneObject& scaled = Box("Scaled", {0, 3.5f, 0}, {0.5f, 0.5f, 0.5f});
  scaled.SetLocalScale(Vec3(4.0f));
  SceneObject& pill = world.Create("Pill");
  pill.SetPosition({0, -4, 0});
  pill.Add<CapsuleCollider>().isTrigger = true;
  Box("Hidden", {0, 0, 0}).Get<Collider>()->SetEnabled(false);
  world.Step();

  struct Case {
    float radius;
    std::vector<std::string> expected;
  };
  // From the second case on, the radius reaches 0.1 past one more surface. Ball is listed before
  // Wide although Wide is nearer. Hidden encloses the origin, so it would show up even at 0.9 if
  // disabled colliders counted.
  const Case cases[] = {
      {0.9f, {}},
      {1.1f, {"Wide"}},
      {1.6f, {"Ball", "Wide"}},
      {2.6f, {"Ball", "Wide", "Scaled"}},
      {3.1f, {"Ball", "Wide", "Scaled", "Pill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    EXPECT_EQ(Names(Physics().OverlapSphere({0, 0, 0}, c.radius)), c.expected);
  }
  // Layers in the mask are passed over, as by a ray; the object's layer as it is now counts.
  ball.SetLayer(platform::kProjectileLayer);
  EXPECT_EQ(Names(Physics().OverlapSphere({0, 0, 0}, 3.1f,
                                          platform::LayerBit(platform::kProjectileLayer))),
            (std::vector<std::string>{"Wide", "Scaled", "Pill"}));
  // None of the four is on layer 2, so this mask takes nothing out.
  EXPECT_EQ(Names(Physics().OverlapSphere({0, 0, 0}, 3.1f, platform::LayerBit(2))),
            (std::vector<std::string>{"Ball", "Wide", "Scaled", "Pill"}));
}

TEST_F(PhysicsQueries, OverlapSphereNeedsTheShapesToTouchNotTheirBounds) {
  // The box's nearest edge is 1.131 from the origin (1.148 once rounded by the collision
  // margin); its bounds already overlap at 0.8.
  Box("Corner", {1.8f, 1.8f, 0}, {2, 2, 2});
  // A capsule as short as it is wide: a bead 1.497 away, its bounds' corner 1.414 away.
  SceneObject& bead = world.Create("Bead");
  bead.SetPosition({-1.2f, -1.2f, 0});
  CapsuleCollider& capsule = bead.Add<CapsuleCollider>();
  capsule.radius = 0.2f;
  capsule.height = 0.4f;
  world.Step();
  // At 1.12 the sphere overlaps Corner's bounds but not the box. At 1.48 it is past the corner of
  // Bead's bounds but short of the bead itself, 1.697 - 0.2 = 1.497 away.
  for (const auto& [radius, expected] : std::vector<std::pair<float, std::vector<std::string>>>{
           {1.12f, {}}, {1.16f, {"Corner"}}, {1.48f, {"Corner"}}, {1.51f, {"Corner", "Bead"}}}) {
    SCOPED_TRACE(radius);
    EXPECT_EQ(Names(Physics().OverlapSphere({0, 0, 0}, radius)), expected);
  }
}

TEST_F(PhysicsQueries, QueriesSeeMovedObjectsAfterSync) {
  SceneObject& box = Box("Box", {0, 0, 0});
  world.Step();
  box.SetPosition({5, 0, 0});
  // No step runs after the move, so the sync alone has to carry it over.
  Physics().SyncTransforms();
  EXPECT_TRUE(Physics().OverlapSphere({0, 0, 0}, 0.4f).empty());
  EXPECT_EQ(Names(Physics().OverlapSphere({5, 0, 0}, 0.4f)), (std::vector<std::string>{"Box"}));
  EXPECT_FALSE(Physics().Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(PhysicsQueries, DestroyedCollidersLeaveTheWorld) {
  SceneObject& box = Box("Box", {0, 0, 0});
  Box("Other", {3, 0, 0});
  world.Step();
  ASSERT_EQ(Physics().ColliderCount(), 2u);
  world.Scene().Destroy(box);
  world.Step();
  EXPECT_EQ(Physics().ColliderCount(), 1u);
  // Other's near face is at x = 2.5, out of reach here; the count above is what shows that it
  // stayed.
  EXPECT_TRUE(Physics().OverlapSphere({0, 0, 0}, 1.0f).empty());
}

// A collider out of the world (its Bullet object kept, disabled, for its return) is found by no
// query, and found at once where its object stands when it comes back.
TEST_F(PhysicsQueries, CollidersOutOfTheWorldAreFoundByNoQueryUntilTheyReturn) {
  SceneObject& shot = Box("Shot", {0, 0, 0});
  world.Step();
  shot.Get<Collider>()->SetEnabled(false);
  shot.SetPosition({5, 0, 0});
  world.Step();
  // Tries both the place the collider was disabled at and the place its object moved to meanwhile.
  for (const Vec3 at : {Vec3(0, 0, 0), Vec3(5, 0, 0)}) {
    EXPECT_TRUE(Physics().OverlapSphere(at, 1.0f).empty());
    EXPECT_FALSE(Physics().Raycast(at + Vec3(0, 5, 0), {0, -1, 0}));
  }
  EXPECT_EQ(Physics().ColliderCount(), 0u);

  // Neither a step nor a sync follows, so enabling must itself put the collider at x = 5 rather
  // than where it was last in the world.
  shot.Get<Collider>()->SetEnabled(true);
  EXPECT_TRUE(Physics().OverlapSphere({0, 0, 0}, 0.4f).empty());
  EXPECT_EQ(Names(Physics().OverlapSphere({5, 0, 0}, 0.4f)), (std::vector<std::string>{"Shot"}));
  const auto hit = Physics().Raycast({5, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &shot);
}

}  // namespace
}  // namespace kelvarra::test

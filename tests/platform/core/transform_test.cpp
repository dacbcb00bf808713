/*
 * Checks that a SceneObject's local and world placement agree through scaling, turning,
 * reparenting and movement. The world is not stepped, so each change must show in the very next
 * read. Steps within a test build on the placement left by those before, so reordering them
 * changes the expected numbers. ExpectNear allows a small difference per axis because the
 * rotations are computed in floats.
 */
#include "platform/core/engine.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using platform::QuatFromEuler;
using platform::SceneObject;
using platform::Space;
using platform::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Transform, WorldPlacementThroughTheParentChain) {
  TestWorld world;
  SceneObject& parent = world.Create("parent");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  SceneObject& child = world.Create("child", &parent);
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.Position(), {12, 0, 0});  // local +z of a yawed parent is world +x, scaled 2
  ExpectNear(child.Forward(), {1, 0, 0});

  child.SetPosition({10, 4, 0});
  // The world offset from the parent, (0, 4, 0), lies along the yaw axis, so only the scale of 2
  // is undone.
  ExpectNear(child.LocalPosition(), {0, 2, 0});
  // A world rotation: the child's local one has to cancel the parent's yaw of 90.
  child.SetRotation(QuatFromEuler({0, 0, 0}));
  ExpectNear(child.Forward(), {0, 0, 1});
}

TEST(Transform, SetParentKeepsWorldPlacementAndDetachLeavesItToo) {
  TestWorld world;
  SceneObject& parent = world.Create("parent");
  parent.SetLocalPosition({5, 1, 0});
  parent.SetLocalEulerAngles({0, 45, 0});
  SceneObject& object = world.Create("object");
  object.SetLocalPosition({1, 2, 3});
  object.SetLocalEulerAngles({0, 10, 0});
  object.SetParent(&parent);
  ExpectNear(object.Position(), {1, 2, 3});
  ExpectNear(object.EulerAngles(), {0, 10, 0});
  EXPECT_EQ(parent.ChildCount(), 1u);

  object.Detach();
  EXPECT_EQ(object.Parent(), nullptr);
  ExpectNear(object.Position(), {1, 2, 3});
  EXPECT_EQ(parent.ChildCount(), 0u);
  EXPECT_EQ(world.Scene().RootObjects().size(), 2u);

  // Now parent hangs under object, so the next call would close a loop.
  parent.SetParent(&object);
  object.SetParent(&parent);  // a cycle is refused
  EXPECT_EQ(object.Parent(), nullptr);
}

TEST(Transform, LookRotateTranslateMoveTowards) {
  TestWorld world;
  SceneObject& o = world.Create("o");
  o.LookAt({0, 0, -5});
  ExpectNear(o.Forward(), {0, 0, -1});
  ExpectNear(o.Up(), {0, 1, 0});

  o.SetRotation(QuatFromEuler({0, 0, 0}));
  o.Rotate({0, 90, 0}, Space::kSelf);
  ExpectNear(o.Forward(), {1, 0, 0});
  o.Translate({0, 0, 2}, Space::kSelf);  // along its own forward
  ExpectNear(o.Position(), {2, 0, 0});
  o.Translate({0, 0, 2}, Space::kWorld);
  ExpectNear(o.Position(), {2, 0, 2});
  o.Rotate({90, 0, 0}, Space::kWorld);  // about world x: forward (+x) stays
  ExpectNear(o.Forward(), {1, 0, 0});

  // From z = 2 the target is 10 away, so the step of 4 ends at z = 6.
  o.MoveTowards({2, 0, 12}, 4);
  ExpectNear(o.Position(), {2, 0, 6});
  // Only 1 is left of a step of up to 4: the move stops on the target instead of passing it.
  o.MoveTowards({2, 0, 7}, 4);
  ExpectNear(o.Position(), {2, 0, 7});
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Checks that a MeshRenderer's material list changes only through SetMaterials, and that shape
 * names survive being written and parsed.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/material.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MeshRenderer, MaterialsAreReadAsACopyAndGivenBackWhole) {
  kelvarra::test::TestWorld world;
  const Material red{"red", {1, 0, 0, 1}};
  const Material blue{"blue", {0, 0, 1, 1}};
  const Material gold{"gold", {1, 0.8f, 0, 1}};
  MeshRenderer& renderer = world.Create("Tower").Add<MeshRenderer>();
  renderer.SetMaterials({&red, &blue});

  std::vector<const Material*> slots = renderer.Materials();
  // Edits the caller's list only; the renderer has to keep its two slots until the list is given
  // back.
  slots[1] = &gold;
  slots.push_back(&red);
  EXPECT_EQ(renderer.MaterialAt(1), &blue);
  EXPECT_EQ(renderer.MaterialCount(), 2u);

  renderer.SetMaterials(slots);
  EXPECT_EQ(renderer.Materials(), (std::vector<const Material*>{&red, &gold, &red}));
  // With three slots, index 3 is one past the end and gives null.
  EXPECT_EQ(renderer.MaterialAt(3), nullptr);
}

TEST(MeshShape, NamesRoundTrip) {
  // Listed by hand, so a new shape is tested only once it is added here.
  const MeshShape shapes[] = {MeshShape::kBox, MeshShape::kCylinder, MeshShape::kSphere,
                              MeshShape::kCapsule, MeshShape::kPlane};
  for (MeshShape shape : shapes) {
    SCOPED_TRACE(MeshShapeName(shape));
    EXPECT_EQ(ParseMeshShape(MeshShapeName(shape)), shape);
  }
  // An unknown name gives no shape instead of falling back to a default one.
  EXPECT_EQ(ParseMeshShape("cube"), std::nullopt);
}

}  // namespace
}  // namespace platform

/*
 * Checks the built-in shapes' meshes at each level of detail: their extents, winding, normals and
 * division into parts. A table gives each shape's expected bounds and parts, and is crossed with
 * the details so that the same checks run on coarse and fine meshes. Each test builds its meshes
 * anew and shares nothing with the others. The last test covers how a part finds its material slot
 * when there are fewer slots than parts.
 */
#include "app/desktop/primitive_mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace app::desktop {
namespace {

using platform::MeshShape;
using platform::Vec3;

struct ShapeCase {
  MeshShape shape;
  // The corners of the mesh's bounding box in its own space.
  Vec3 min;
  Vec3 max;
  size_t partCount;
  // Holds for every vertex of part 1, the ends, where the shape has them.
  std::function<bool(const MeshVertex&)> endVertex;
};

// Box and sphere are one unit across, and cylinder and capsule are two units high with a radius of
// 0.5. The capsule's round ends therefore start at a height of 1 - 0.5 = 0.5 from the middle. The
// box's part 1 is its top face alone, while the cylinder's is both caps.
std::vector<ShapeCase> ShapeCases() {
  const auto facesUpOrDown = [](const MeshVertex& v) {
    return std::abs(std::abs(v.normal.y) - 1.0f) < 1e-5f;
  };
  return {
      {MeshShape::kBox, Vec3(-0.5f), Vec3(0.5f), 2,
       [](const MeshVertex& v) {
         return v.position.y == 0.5f && v.normal == Vec3(0.0f, 1.0f, 0.0f);
       }},
      {MeshShape::kCylinder,
       {-0.5f, -1.0f, -0.5f},
       {0.5f, 1.0f, 0.5f},
       2,
       [&](const MeshVertex& v) { return std::abs(v.position.y) == 1.0f && facesUpOrDown(v); }},
      {MeshShape::kSphere, Vec3(-0.5f), Vec3(0.5f), 1, nullptr},
      {MeshShape::kCapsule,
       {-0.5f, -1.0f, -0.5f},
       {0.5f, 1.0f, 0.5f},
       2,
       [](const MeshVertex& v) { return std::abs(v.position.y) >= 0.5f - 1e-6f; }},
      {MeshShape::kPlane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, 1, nullptr},
  };
}

// Every shape at every detail: the lower details must keep sizes, windings and parts.
std::vector<std::pair<ShapeCase, MeshDetail>> DetailedCases() {
  std::vector<std::pair<ShapeCase, MeshDetail>> cases;
  for (MeshDetail detail : {MeshDetail::kFull, MeshDetail::kLow, MeshDetail::kTiny}) {
    for (const ShapeCase& c : ShapeCases())
      cases.emplace_back(c, detail);
  }
  return cases;
}

// Gives a suffix for the trace message. The return after the switch covers a value that is none of
// the enumerators.
const char* DetailName(MeshDetail detail) {
  switch (detail) {
    case MeshDetail::kFull:
      return "";
    case MeshDetail::kLow:
      return ", low detail";
    case MeshDetail::kTiny:
      return ", tiny detail";
  }
  return "";
}

TEST(PrimitiveMesh, SizesMatchTheColliderConventions) {
  for (const auto& [c, detail] : DetailedCases()) {
    SCOPED_TRACE(std::string(platform::MeshShapeName(c.shape)) + DetailName(detail));
    const PrimitiveMesh mesh = BuildPrimitiveMesh(c.shape, detail);
    ASSERT_FALSE(mesh.vertices.empty());
    // The bounds start inverted so that the first vertex sets both.
    Vec3 min(1e9f);
    Vec3 max(-1e9f);
    for (const MeshVertex& vertex : mesh.vertices) {
      min = glm::min(min, vertex.position);
      max = glm::max(max, vertex.position);
    }
    for (int axis = 0; axis < 3; ++axis) {
      // Some vertex must reach each limit, not merely stay inside it, so even the coarsest
      // cylinder needs vertices on its x and z axes.
      EXPECT_NEAR(min[axis], c.min[axis], 1e-5f) << "axis " << axis;
      EXPECT_NEAR(max[axis], c.max[axis], 1e-5f) << "axis " << axis;
    }
  }
}

TEST(PrimitiveMesh, TrianglesFaceOutwardsAlongTheirNormals) {
  for (const auto& [c, detail] : DetailedCases()) {
    SCOPED_TRACE(std::string(platform::MeshShapeName(c.shape)) + DetailName(detail));
    const PrimitiveMesh mesh = BuildPrimitiveMesh(c.shape, detail);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      // Checked before the lookups below, which would otherwise read past the vertices.
      ASSERT_LT(std::max({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]}),
                mesh.vertices.size());
      const MeshVertex& a = mesh.vertices[mesh.indices[i]];
      const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
      const MeshVertex& d = mesh.vertices[mesh.indices[i + 2]];
      const Vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
      // The cross product's length is twice the triangle's area. A triangle without area has no
      // direction, and normalizing it would divide by zero.
      ASSERT_GT(glm::length(cross), 1e-7f) << "degenerate triangle " << i / 3;
      const Vec3 face = glm::normalize(cross);
      // Counter-clockwise seen from outside: the winding agrees with the vertex normals...
      for (const MeshVertex* vertex : {&a, &b, &d}) {
        EXPECT_NEAR(glm::length(vertex->normal), 1.0f, 1e-5f);
        // A positive dot product allows smooth normals to tilt away from the flat face, but not to
        // point to its other side.
        EXPECT_GT(glm::dot(face, vertex->normal), 0.0f) << "triangle " << i / 3;
      }
      // ...and both point away from the centre of these convex shapes (up for the plane).
      const Vec3 centroid = (a.position + b.position + d.position) / 3.0f;
      // The shapes are centred on the origin, so a triangle's centroid also serves as its outward
      // direction. The plane passes through the origin: its centroids have y 0 and their dot
      // product with an upward face would be 0, hence the fixed up vector.
      const Vec3 outward = c.shape == MeshShape::kPlane ? Vec3(0.0f, 1.0f, 0.0f) : centroid;
      EXPECT_GT(glm::dot(face, outward), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(PrimitiveMesh, PartsCoverTheIndicesInSlotOrder) {
  for (const auto& [c, detail] : DetailedCases()) {
    SCOPED_TRACE(std::string(platform::MeshShapeName(c.shape)) + DetailName(detail));
    const PrimitiveMesh mesh = BuildPrimitiveMesh(c.shape, detail);
    ASSERT_EQ(mesh.parts.size(), c.partCount);
    // Where the next part must begin. Starting at 0 and ending at the index count, it rules out
    // gaps and overlaps between parts.
    uint32_t next = 0;
    for (const MeshPart& part : mesh.parts) {
      EXPECT_EQ(part.firstIndex, next);
      EXPECT_GT(part.indexCount, 0u);
      EXPECT_EQ(part.indexCount % 3, 0u);
      next += part.indexCount;
    }
    EXPECT_EQ(next, mesh.indices.size());
    if (!c.endVertex) continue;
    // Part 1 exists here: each shape with an endVertex check expects two parts, and the assertion
    // on the part count has passed.
    const MeshPart& ends = mesh.parts[1];
    for (uint32_t i = ends.firstIndex; i < ends.firstIndex + ends.indexCount; ++i) {
      const MeshVertex& vertex = mesh.vertices[mesh.indices[i]];
      // Goes through the indices, not the vertex list, so that what the part draws is what gets
      // checked.
      ASSERT_TRUE(c.endVertex(vertex)) << "index " << i << " at y " << vertex.position.y;
    }
  }
}

TEST(PrimitiveMesh, LowerDetailsCutRoundShapesAndLeaveFlatOnesAlone) {
  // `tinyCut`: the tiny detail has at most half the low detail's triangles, else as many.
  struct Case {
    MeshShape shape;
    bool round;
    bool tinyCut;
  };
  const Case cases[] = {{MeshShape::kBox, false, false},
                        {MeshShape::kCylinder, true, false},
                        {MeshShape::kSphere, true, true},
                        {MeshShape::kCapsule, true, true},
                        {MeshShape::kPlane, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(platform::MeshShapeName(c.shape)));
    // Three indices make a triangle, so index counts compare as triangle counts do. A sphere of
    // 960 indices at full detail may have at most 480 at low and 240 at tiny.
    const size_t full = BuildPrimitiveMesh(c.shape, MeshDetail::kFull).indices.size();
    const size_t low = BuildPrimitiveMesh(c.shape, MeshDetail::kLow).indices.size();
    const size_t tiny = BuildPrimitiveMesh(c.shape, MeshDetail::kTiny).indices.size();
    if (c.round) {
      EXPECT_LE(low * 2, full);
    } else {
      EXPECT_EQ(low, full);
    }
    if (c.tinyCut) {
      EXPECT_LE(tiny * 2, low);
    } else {
      EXPECT_EQ(tiny, low);
    }
  }
}

TEST(PrimitiveMesh, PartsPastTheLastSlotTakeTheLastSlot) {
  struct Case {
    size_t part;
    size_t slotCount;
    size_t slot;
  };
  // The slot is the part's own number, held to the last slot: part 4 of 3 slots takes slot 2,
  // while part 1 of 3 keeps slot 1 and leaves slot 2 unused.
  const Case cases[] = {{0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 1}, {1, 3, 1}, {4, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("part " + std::to_string(c.part) + " of " + std::to_string(c.slotCount));
    EXPECT_EQ(SlotForPart(c.part, c.slotCount), c.slot);
  }
}

}  // namespace
}  // namespace app::desktop

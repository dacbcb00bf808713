#pragma once
// PrimitiveMesh: the triangles of a MeshShape with per-vertex normals, built in code, in the
// object's local space before its scale (sizes as mesh_shape.h gives them: a 1-unit cube, a
// sphere of diameter 1, a cylinder and a capsule of diameter 1 and height 2 along y, a 10 × 10
// plane in x-z facing +y). Triangles wind counter-clockwise seen from outside.
//
// The index list is split into parts, one per material slot: part 0 is the body, part 1 the ends
// where the shape has them (box: the top face; cylinder: both caps; capsule: both hemispheres).
// Spheres and planes are one part. Part i takes material slot i, and parts past the last slot
// take the last slot, so a single slot colours everything.
//
// Round shapes come in three details: the full one for what is seen up close, a low one with
// half as many steps around and along (a sixth of a sphere's triangles, half a cylinder's) for
// small figures far away and for shadows, and a tiny one that also halves the steps along a
// sphere's arc (a third of the low sphere's triangles, half the low capsule's) for shapes a few
// pixels across, such as eyes and hands. All reach the shapes' full sizes.

#include "platform/core/math.h"
#include "platform/render/mesh_shape.h"

#include <cstdint>
#include <vector>

namespace app::desktop {

struct MeshVertex {
  platform::Vec3 position;
  platform::Vec3 normal;  // unit length
};

// A run of the index list drawn with one material.
struct MeshPart {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct PrimitiveMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  std::vector<MeshPart> parts;    // in slot order, covering the indices in sequence
};

enum class MeshDetail { kFull, kLow, kTiny };

PrimitiveMesh BuildPrimitiveMesh(platform::MeshShape shape, MeshDetail detail = MeshDetail::kFull);

// The material slot that colours `part` of a renderer with `slotCount` slots (at least 1).
inline size_t SlotForPart(size_t part, size_t slotCount) {
  return part < slotCount ? part : slotCount - 1;
}

}  // namespace app::desktop

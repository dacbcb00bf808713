#pragma once
// MeshShape: the primitive shapes the front end builds in code, in the object's local space
// before its scale: a 1-unit cube; a sphere of diameter 1; a cylinder and a capsule of diameter 1
// and height 2 along y; a 10 × 10 plane in x-z facing +y. All are centred on the origin.

#include <optional>
#include <string_view>

namespace platform {

enum class MeshShape { kBox, kCylinder, kSphere, kCapsule, kPlane };

// "box", "cylinder", "sphere", "capsule", "plane".
std::string_view MeshShapeName(MeshShape shape);
std::optional<MeshShape> ParseMeshShape(std::string_view name);

}  // namespace platform

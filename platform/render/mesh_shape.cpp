/*
 * Converts shapes to names and back through one table that also feeds the enum registration, so
 * the three cannot disagree. A shape added to the enum needs a row in it.
 */
#include "platform/render/mesh_shape.h"

#include <string>
#include "platform/content/type_registrar.h"

namespace platform {

namespace {
struct ShapeEntry {
  MeshShape shape;
  std::string_view name;
};
constexpr ShapeEntry kShapes[] = {{MeshShape::kBox, "box"},
                                  {MeshShape::kCylinder, "cylinder"},
                                  {MeshShape::kSphere, "sphere"},
                                  {MeshShape::kCapsule, "capsule"},
                                  {MeshShape::kPlane, "plane"}};
}  // namespace

std::string_view MeshShapeName(MeshShape shape) {
  for (const auto& entry : kShapes) {
    if (entry.shape == shape) return entry.name;
  }
  // Reached only by a value without a row; the name then parses back as kBox, not as that value.
  return "box";
}

std::optional<MeshShape> ParseMeshShape(std::string_view name) {
  for (const auto& entry : kShapes) {
    if (entry.name == name) return entry.shape;
  }
  // The comparison is exact, so "Box" gives nullopt.
  return std::nullopt;
}

KELVARRA_REGISTER_ENUM(MeshShape) {
  for (const auto& entry : kShapes)
    e.Value(std::string(entry.name), entry.shape);
}

}  // namespace platform

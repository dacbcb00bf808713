#pragma once
// The sizes and visibility tests the scene renderer decides with: how large a primitive shape is
// under its model matrix (mesh_shape.h gives the shapes' own sizes), and whether a sphere lies
// outside a camera's view.

#include "platform/core/math.h"
#include "platform/render/mesh_shape.h"

#include <array>

namespace app::desktop {

// Half the largest extent of the shape under `model`, world units.
float BoundingRadius(platform::MeshShape shape, const platform::Mat4& model);
// The radius of the shape's round cross-section under `model`, which its detail shows: about
// the y axis for cylinders and capsules (a long thin barrel is round only across), the largest
// for spheres and, for flat shapes, half their width.
float RoundRadius(platform::MeshShape shape, const platform::Mat4& model);
// The radius of a sphere about the shape's centre that holds all of it under `model`.
float CullingRadius(platform::MeshShape shape, const platform::Mat4& model);

// The six planes of a view-projection's frustum, of unit normals facing inwards.
std::array<platform::Vec4, 6> FrustumPlanes(const platform::Mat4& viewProjection);
// Whether a sphere lies wholly outside the planes.
bool OutsideFrustum(const std::array<platform::Vec4, 6>& planes, platform::Vec3 centre,
                    float radius);

}  // namespace app::desktop

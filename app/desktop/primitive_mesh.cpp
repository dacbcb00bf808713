#include "app/desktop/primitive_mesh.h"

#include <cmath>
#include <numbers>

namespace app::desktop {

namespace {

using platform::MeshShape;
using platform::Vec3;

constexpr float kRadius = 0.5f;

// How finely round shapes are cut: steps around the y axis and, from pole to pole, along a
// sphere's arc (a capsule's hemispheres take half as many each).
struct Tessellation {
  int roundSegments;
  int sphereRings;
};
Tessellation TessellationFor(MeshDetail detail) {
  switch (detail) {
    case MeshDetail::kFull:
      return {16, 10};
    case MeshDetail::kLow:
      return {8, 4};
    case MeshDetail::kTiny:
      return {8, 2};
  }
  return {16, 10};
}

// A point of a profile swept around the y axis: its distance from the axis, its height, and the
// normal's radial and vertical parts.
struct ProfilePoint {
  float radius;
  float y;
  float normalRadial;
  float normalY;
};

class MeshBuilder {
 public:
  // `roundSegments`: the steps of each sweep around the y axis; flat shapes sweep nothing.
  explicit MeshBuilder(int roundSegments = 0) : roundSegments_(roundSegments) {}

  // Starts the next part; triangles added from now on belong to it.
  void BeginPart() {
    const auto first = static_cast<uint32_t>(mesh_.indices.size());
    mesh_.parts.push_back({first, 0});
  }

  // A flat quad centred at `centre`, facing along u × v, spanning ±u and ±v.
  void AddQuad(Vec3 centre, Vec3 u, Vec3 v) {
    const Vec3 normal = glm::normalize(glm::cross(u, v));
    const uint32_t base = AddVertex(centre - u - v, normal);
    AddVertex(centre + u - v, normal);
    AddVertex(centre + u + v, normal);
    AddVertex(centre - u + v, normal);
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
  }

  // Sweeps `profile` once around the y axis. The profile runs so that, with the sweep going from
  // +z towards +x, each step along it turns counter-clockwise seen from outside: upwards along a
  // side, from the centre out on a downward face, from the rim in on an upward face.
  void Revolve(const std::vector<ProfilePoint>& profile) {
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    const int columns = roundSegments_ + 1;  // the seam is duplicated
    for (const ProfilePoint& point : profile) {
      for (int column = 0; column < columns; ++column) {
        const float angle = 2.0f * std::numbers::pi_v<float> * column / roundSegments_;
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        AddVertex(
            {point.radius * s, point.y, point.radius * c},
            glm::normalize(Vec3(point.normalRadial * s, point.normalY, point.normalRadial * c)));
      }
    }
    for (size_t row = 0; row + 1 < profile.size(); ++row) {
      for (int column = 0; column < roundSegments_; ++column) {
        const uint32_t a = base + static_cast<uint32_t>(row * columns + column);
        const uint32_t b = a + 1;
        const uint32_t d = a + static_cast<uint32_t>(columns);
        const uint32_t c = d + 1;
        // A ring on the axis collapses one of the quad's triangles; leave it out.
        if (profile[row].radius > 0.0f) AddTriangle(a, b, c);
        if (profile[row + 1].radius > 0.0f) AddTriangle(a, c, d);
      }
    }
  }

  PrimitiveMesh Take() { return std::move(mesh_); }

 private:
  uint32_t AddVertex(Vec3 position, Vec3 normal) {
    mesh_.vertices.push_back({position, normal});
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    mesh_.parts.back().indexCount += 3;
  }

  int roundSegments_;
  PrimitiveMesh mesh_;
};

// The arc of a sphere of radius kRadius centred at height `centreY`, from latitude `fromDegrees`
// to `toDegrees` (-90 the bottom pole, 90 the top one), in `rings` steps.
std::vector<ProfilePoint> Arc(float centreY, float fromDegrees, float toDegrees, int rings) {
  std::vector<ProfilePoint> profile;
  for (int ring = 0; ring <= rings; ++ring) {
    const float latitude = glm::radians(fromDegrees + (toDegrees - fromDegrees) * ring / rings);
    const float radial = std::cos(latitude);
    const float vertical = std::sin(latitude);
    // Exactly on the axis at the poles, so the collapsed triangles are recognised.
    const float radius = std::abs(radial) < 1e-6f ? 0.0f : kRadius * radial;
    profile.push_back({radius, centreY + kRadius * vertical, radial, vertical});
  }
  return profile;
}

// A flat disc at height y facing up (+y) or down.
std::vector<ProfilePoint> Disc(float y, bool facingUp) {
  if (facingUp) return {{kRadius, y, 0.0f, 1.0f}, {0.0f, y, 0.0f, 1.0f}};
  return {{0.0f, y, 0.0f, -1.0f}, {kRadius, y, 0.0f, -1.0f}};
}

PrimitiveMesh Box() {
  constexpr float h = 0.5f;
  const Vec3 x{h, 0.0f, 0.0f};
  const Vec3 y{0.0f, h, 0.0f};
  const Vec3 z{0.0f, 0.0f, h};
  MeshBuilder builder;
  builder.BeginPart();
  builder.AddQuad(x, y, z);
  builder.AddQuad(-x, z, y);
  builder.AddQuad(z, x, y);
  builder.AddQuad(-z, y, x);
  builder.AddQuad(-y, x, z);
  builder.BeginPart();
  builder.AddQuad(y, z, x);
  return builder.Take();
}

PrimitiveMesh Cylinder(Tessellation cut) {
  MeshBuilder builder(cut.roundSegments);
  builder.BeginPart();
  builder.Revolve({{kRadius, -1.0f, 1.0f, 0.0f}, {kRadius, 1.0f, 1.0f, 0.0f}});
  builder.BeginPart();
  builder.Revolve(Disc(1.0f, true));
  builder.Revolve(Disc(-1.0f, false));
  return builder.Take();
}

PrimitiveMesh Sphere(Tessellation cut) {
  MeshBuilder builder(cut.roundSegments);
  builder.BeginPart();
  builder.Revolve(Arc(0.0f, -90.0f, 90.0f, cut.sphereRings));
  return builder.Take();
}

PrimitiveMesh Capsule(Tessellation cut) {
  MeshBuilder builder(cut.roundSegments);
  builder.BeginPart();
  builder.Revolve({{kRadius, -0.5f, 1.0f, 0.0f}, {kRadius, 0.5f, 1.0f, 0.0f}});
  builder.BeginPart();
  builder.Revolve(Arc(0.5f, 0.0f, 90.0f, cut.sphereRings / 2));
  builder.Revolve(Arc(-0.5f, -90.0f, 0.0f, cut.sphereRings / 2));
  return builder.Take();
}

// A grid of kPlaneCells × kPlaneCells quads: lighting and fog are worked out at the vertices, and
// a ground plane reaching far into the fog needs vertices along the way.
PrimitiveMesh Plane() {
  constexpr int kPlaneCells = 10;
  constexpr float kHalfCell = 5.0f / kPlaneCells;
  MeshBuilder builder;
  builder.BeginPart();
  for (int row = 0; row < kPlaneCells; ++row) {
    for (int column = 0; column < kPlaneCells; ++column) {
      const Vec3 centre{-5.0f + kHalfCell * (2 * column + 1), 0.0f,
                        -5.0f + kHalfCell * (2 * row + 1)};
      builder.AddQuad(centre, Vec3(0.0f, 0.0f, kHalfCell), Vec3(kHalfCell, 0.0f, 0.0f));
    }
  }
  return builder.Take();
}

}  // namespace

PrimitiveMesh BuildPrimitiveMesh(MeshShape shape, MeshDetail detail) {
  const Tessellation cut = TessellationFor(detail);
  switch (shape) {
    case MeshShape::kBox:
      return Box();
    case MeshShape::kCylinder:
      return Cylinder(cut);
    case MeshShape::kSphere:
      return Sphere(cut);
    case MeshShape::kCapsule:
      return Capsule(cut);
    case MeshShape::kPlane:
      return Plane();
  }
  return Box();
}

}  // namespace app::desktop

#pragma once
// Camera: a perspective camera looking along its object's forward (+z) axis, with its object's
// up (+y) as the screen's up and right (+x) as the screen's right. Screen points are in pixels
// from the top-left corner of a screen of `screenSize` pixels.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace platform {

class Camera : public Behaviour {
 public:
  // Vertical field of view, degrees.
  float fieldOfViewDegrees = 60.0f;
  // Distances along the forward axis, world units.
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  // Marks the scene's main camera (see RenderSettings::MainCamera).
  bool main = false;

  // Width over height; a degenerate size counts as square.
  static float Aspect(Vec2 screenSize);

  // The ray from the near plane through the pixel, its direction of unit length.
  Ray ScreenPointToRay(Vec2 pixels, Vec2 screenSize) const;
  // The world point's pixel position (x, y) and its depth along the forward axis (z); points
  // behind the camera have a negative depth.
  Vec3 WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize) const;
  // The world point at pixel (x, y) and depth z along the forward axis; the inverse of
  // WorldToScreenPoint.
  Vec3 ScreenToWorldPoint(Vec3 pixelsAndDepth, Vec2 screenSize) const;

  // World to view space. View space is right-handed with the camera looking down its -z, so the
  // forward axis is flipped: the matrix mirrors, and triangles wound counter-clockwise seen from
  // outside in the world show clockwise on screen.
  Mat4 ViewMatrix() const;
  // View to clip space, depth -1..1 from the near to the far plane.
  Mat4 ProjectionMatrix(float aspect) const;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  // The direction through the pixel in the camera's own axes, scaled to a forward depth of 1.
  Vec3 DirectionAtDepthOne(Vec2 pixels, Vec2 screenSize) const;
};

}  // namespace platform

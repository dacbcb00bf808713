#pragma once
// Exact distance tests between a straight path and the collider shapes. A sphere moving along a
// segment touches a shape when the segment passes within the sum of their radii of the shape's
// core (a point, a segment or a box). Used to find what a fast projectile passed between steps.

#include "platform/core/math.h"

namespace platform {

// Squared distance from the point `p` to the segment from `a` to `b`.
float SegmentPointDistance2(Vec3 a, Vec3 b, Vec3 p);
// Squared distance between the segments p0-p1 and q0-q1.
float SegmentSegmentDistance2(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1);
// Squared distance from the segment a-b to the box centred on the origin with `halfExtents`
// along the axes; zero when the segment enters the box.
float SegmentBoxDistance2(Vec3 a, Vec3 b, Vec3 halfExtents);

}  // namespace platform

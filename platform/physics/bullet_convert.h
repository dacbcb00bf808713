#pragma once
// Conversions between the engine's vectors and quaternions and Bullet's. Internal to
// platform/physics.

#include "platform/core/math.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

namespace platform {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace platform

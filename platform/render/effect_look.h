#pragma once
// EffectLook: how an effect changes as it ages, drawn by the renderer without touching any
// transform. Over `seconds` of scaled time from its creation, after `delaySeconds`, the meshes and
// world labels on its object and below it grow from startScale to endScale about the object's
// origin, rise by `rise` world units, tip over by tiltDegrees about the object's own x axis and
// fade from opaque to endOpacity. Growth and rise ease out (quick, then settling); the tilt and
// the fade ease in (slow, then quick), so a falling figure speeds up and a fading one stays
// readable for most of its time. Looks on an object and its ancestors compose.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace platform {

class SceneObject;

class EffectLook : public Behaviour {
 public:
  float delaySeconds = 0.0f;
  float seconds = 0.5f;
  float startScale = 1.0f;
  float endScale = 1.0f;
  float rise = 0.0f;
  float tiltDegrees = 0.0f;
  float endOpacity = 1.0f;

  void OnCreate() override;

  // 0 until the delay has passed, then up to 1 after `seconds`; `time` is the clock's scaled
  // seconds.
  float Progress(double time) const;
  float Opacity(double time) const;
  // The change in this object's own frame: origin at its position, axes along its rotation.
  Mat4 LocalChange(double time) const;

 private:
  double createdAt_ = 0.0;
};

// A drawn matrix and opacity after the looks over an object.
struct LookedPose {
  Mat4 world{1.0f};
  float opacity = 1.0f;
};

// `world`, the matrix `object` is drawn with, changed by every enabled EffectLook on `object`
// and its ancestors at `time`, nearest first; opacities multiply. Without looks, `world` as it is.
LookedPose ApplyEffectLooks(const SceneObject& object, const Mat4& world, double time);

}  // namespace platform

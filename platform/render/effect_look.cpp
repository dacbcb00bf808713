/*
 * Works out an effect's scale, tilt, rise and opacity from its age alone, so the same time gives
 * the same look and no per-frame update is needed. OnCreate stamps the start, Progress turns a
 * time into 0..1, and ApplyEffectLooks folds the results up the parent chain.
 */
#include "platform/render/effect_look.h"

#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

#include <algorithm>

namespace platform {

namespace {

// Halfway through, EaseOut gives 0.875 while EaseIn gives 0.25.
float EaseOut(float t) {
  const float rest = 1.0f - t;
  return 1.0f - rest * rest * rest;
}

float EaseIn(float t) {
  return t * t;
}

}  // namespace

void EffectLook::OnCreate() {
  createdAt_ = GetEngine().GetClock().Time();
}

float EffectLook::Progress(double time) const {
  const double age = time - createdAt_ - delaySeconds;
  if (!(age > 0.0)) return 0.0f;
  // A zero or negative duration jumps straight to the end once the delay is over, which also
  // avoids dividing by zero.
  if (!(seconds > 0.0f) || age >= seconds) return 1.0f;
  return static_cast<float>(age / seconds);
}

float EffectLook::Opacity(double time) const {
  return glm::mix(1.0f, endOpacity, EaseIn(Progress(time)));
}

Mat4 EffectLook::LocalChange(double time) const {
  const float t = Progress(time);
  const float scale = glm::mix(startScale, endScale, EaseOut(t));
  const float tilt = glm::radians(tiltDegrees) * EaseIn(t);
  return glm::rotate(Mat4(1.0f), tilt, Vec3(1.0f, 0.0f, 0.0f)) *
         glm::scale(Mat4(1.0f), Vec3(scale));
}

LookedPose ApplyEffectLooks(const SceneObject& object, const Mat4& world, double time) {
  LookedPose pose{world, 1.0f};
  for (const SceneObject* at = &object; at; at = at->Parent()) {
    const EffectLook* look = at->Get<EffectLook>();
    if (!look || !look->Enabled()) continue;
    const Mat4 frame = glm::translate(Mat4(1.0f), at->Position()) * glm::mat4_cast(at->Rotation());
    const Vec3 rise(0.0f, look->rise * EaseOut(look->Progress(time)), 0.0f);
    // Read right to left: into the object's unscaled frame, change, back to world, then lift along
    // world y. An ancestor's change multiplies on the left, so it carries the nearer ones with it.
    pose.world = glm::translate(Mat4(1.0f), rise) * frame * look->LocalChange(time) *
                 glm::inverse(frame) * pose.world;
    pose.opacity *= look->Opacity(time);
  }
  return pose;
}

KELVARRA_REGISTER_TYPE(EffectLook) {
  t.Field("delaySeconds", &EffectLook::delaySeconds);
  t.Field("seconds", &EffectLook::seconds);
  t.Field("startScale", &EffectLook::startScale);
  t.Field("endScale", &EffectLook::endScale);
  t.Field("rise", &EffectLook::rise);
  t.Field("tiltDegrees", &EffectLook::tiltDegrees);
  t.Field("endOpacity", &EffectLook::endOpacity);
}

}  // namespace platform

/*
 * Converts between pixels, world points and clip space for a perspective camera, and enters the
 * camera in the scene's RenderSettings for as long as it exists. Both screen-to-world methods
 * start from DirectionAtDepthOne and then apply the object's pose; WorldToScreenPoint runs the
 * same steps backwards, so a change to one side needs the same change to the other.
 */
#include "platform/render/camera.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_settings.h"

#include <cmath>

namespace platform {

namespace {
constexpr float kMinDepth = 1e-6f;

// Raises each side to at least one pixel, so the divisions by width and height stay finite for a
// zero-sized window.
Vec2 SafeSize(Vec2 screenSize) {
  return glm::max(screenSize, Vec2(1.0f));
}
}  // namespace

float Camera::Aspect(Vec2 screenSize) {
  const Vec2 size = SafeSize(screenSize);
  return size.x / size.y;
}

Vec3 Camera::DirectionAtDepthOne(Vec2 pixels, Vec2 screenSize) const {
  const Vec2 size = SafeSize(screenSize);
  // At 60 degrees on a 1920x1080 screen, pixel (1920, 540) gives ndc (1, 0) and the direction
  // (1.026, 0, 1). Pixel y grows downwards, hence the flipped sign below.
  const float ndcX = 2.0f * pixels.x / size.x - 1.0f;
  const float ndcY = 1.0f - 2.0f * pixels.y / size.y;
  const float tanHalf = std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
  return {ndcX * tanHalf * Aspect(size), ndcY * tanHalf, 1.0f};
}

Ray Camera::ScreenPointToRay(Vec2 pixels, Vec2 screenSize) const {
  const Vec3 local = DirectionAtDepthOne(pixels, screenSize);
  const Quat rotation = Object().Rotation();
  // The local direction has z = 1, so multiplying by nearPlane lands exactly on the near plane;
  // only the direction is normalised.
  return {Object().Position() + rotation * (local * nearPlane), glm::normalize(rotation * local)};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 pixelsAndDepth, Vec2 screenSize) const {
  const Vec3 local = DirectionAtDepthOne(Vec2(pixelsAndDepth), screenSize) * pixelsAndDepth.z;
  return Object().Position() + Object().Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize) const {
  const Vec2 size = SafeSize(screenSize);
  const Vec3 local = glm::conjugate(Object().Rotation()) * (worldPoint - Object().Position());
  // Keeps the divisor away from zero without changing its sign; the depth returned is still the
  // unclamped local.z.
  const float depth = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
  const float tanHalf = std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
  const float ndcX = local.x / (depth * tanHalf * Aspect(size));
  const float ndcY = local.y / (depth * tanHalf);
  return {(ndcX + 1.0f) * 0.5f * size.x, (1.0f - ndcY) * 0.5f * size.y, local.z};
}

Mat4 Camera::ViewMatrix() const {
  const Mat4 worldToLocal = glm::mat4_cast(glm::conjugate(Object().Rotation())) *
                            glm::translate(Mat4(1.0f), -Object().Position());
  // The flip is applied last, in camera axes: a point 5 units ahead ends at z = -5, where
  // glm::perspective expects it.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * worldToLocal;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane);
}

void Camera::OnCreate() {
  GetScene().System<RenderSettings>().AddCamera(*this);
}

void Camera::OnDestroy() {
  if (auto* settings = GetScene().FindSystem<RenderSettings>()) settings->RemoveCamera(*this);
}

KELVARRA_REGISTER_TYPE(Camera) {
  t.Field("fieldOfViewDegrees", &Camera::fieldOfViewDegrees);
  t.Field("nearPlane", &Camera::nearPlane);
  t.Field("farPlane", &Camera::farPlane);
  t.Field("main", &Camera::main);
}

}  // namespace platform

#include "app/desktop/procedural_pose.h"

#include "platform/anim/animator.h"
#include "platform/core/scene_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace app::desktop {

namespace {

using platform::Mat4;
using platform::Vec3;

enum class PoseKind { kStill, kBob, kHop, kFall };

struct StatePose {
  std::string_view prefix;  // lower case
  PoseKind kind;
};
constexpr StatePose kStatePoses[] = {{"walk", PoseKind::kBob},
                                     {"enemyvictory", PoseKind::kHop},
                                     {"victory", PoseKind::kHop},
                                     {"death", PoseKind::kFall},
                                     {"die", PoseKind::kFall}};

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
  }
  return true;
}

PoseKind KindOf(std::string_view state) {
  for (const StatePose& entry : kStatePoses) {
    if (StartsWithNoCase(state, entry.prefix)) return entry.kind;
  }
  return PoseKind::kStill;
}

// 0 at the start of each cycle, 1 at its middle, back to 0 at its end.
float Arch(float seconds, float cyclesPerSecond) {
  return std::abs(std::sin(std::numbers::pi_v<float> * cyclesPerSecond * seconds));
}

}  // namespace

Mat4 ProceduralPose(std::string_view state, float stateSeconds, float speed) {
  const float seconds = std::max(stateSeconds, 0.0f);
  switch (KindOf(state)) {
    case PoseKind::kStill:
      break;
    case PoseKind::kBob: {
      const float scale = std::isnan(speed) ? 0.0f : platform::Clamp(speed, 0.0f, kMaxBobSpeed);
      const float height = kBobHeightPerSpeed * scale * Arch(seconds, kBobsPerSecond);
      return glm::translate(Mat4(1.0f), Vec3(0.0f, height, 0.0f));
    }
    case PoseKind::kHop:
      return glm::translate(Mat4(1.0f),
                            Vec3(0.0f, kHopHeight * Arch(seconds, kHopsPerSecond), 0.0f));
    case PoseKind::kFall: {
      const float share = std::min(seconds / kFallSeconds, 1.0f);
      return glm::rotate(Mat4(1.0f), glm::radians(90.0f) * share, Vec3(1.0f, 0.0f, 0.0f));
    }
  }
  return Mat4(1.0f);
}

Mat4 PosedLocalToWorld(const platform::SceneObject& object) {
  const Mat4 localToWorld = object.LocalToWorld();
  const auto* animator = object.GetInParent<platform::Animator>();
  if (!animator) return localToWorld;
  const Mat4 pose =
      ProceduralPose(animator->CurrentState(), animator->StateTime(), animator->GetFloat("speed"));
  if (pose == Mat4(1.0f)) return localToWorld;
  // The pose acts in the animated object's frame, so a figure of several parts moves as one.
  const platform::SceneObject& figure = animator->Object();
  const Mat4 frame =
      glm::translate(Mat4(1.0f), figure.Position()) * glm::mat4_cast(figure.Rotation());
  return frame * pose * glm::inverse(frame) * localToWorld;
}

}  // namespace app::desktop

/*
 * Computes the motion of figures from an animator's state name, the time in that state and its
 * speed, without stored keyframes or state kept between calls. The state name picks a kind of
 * motion, which ProceduralPose turns into a whole-body matrix and SwingDegrees into a limb angle.
 * PosedLocalToWorld combines both with an object's own transform, limb first and body second.
 */
#include "app/desktop/procedural_pose.h"

#include "platform/anim/animator.h"
#include "platform/anim/swing.h"
#include "platform/core/scene_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace app::desktop {

namespace {

using platform::Mat4;
using platform::Vec3;

constexpr float kPi = std::numbers::pi_v<float>;

enum class PoseKind { kStill, kStomp, kBob, kHop, kFall };

struct StatePose {
  std::string_view prefix;  // lower case
  PoseKind kind;
};
// The first matching prefix wins.
constexpr StatePose kStatePoses[] = {{"walkingboss", PoseKind::kStomp}, {"walk", PoseKind::kBob},
                                     {"enemyvictory", PoseKind::kHop},  {"victory", PoseKind::kHop},
                                     {"death", PoseKind::kFall},        {"die", PoseKind::kFall}};

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
  }
  return true;
}

PoseKind KindOf(std::string_view state) {
  for (const StatePose& entry : kStatePoses) {
    // "walkingboss" also begins with "walk", so its entry has to stay ahead of the shorter one or
    // it would never be reached.
    if (StartsWithNoCase(state, entry.prefix)) return entry.kind;
  }
  return PoseKind::kStill;
}

// 0 at the start of each cycle, 1 at its middle, back to 0 at its end.
float Arch(float seconds, float cyclesPerSecond) {
  // The absolute value folds the sine's negative half up, so one cycle is half a sine period: at 2
  // cycles per second it peaks at 0.25 s and is back to 0 at 0.5 s.
  return std::abs(std::sin(kPi * cyclesPerSecond * seconds));
}

float BobScale(float speed) {
  // NaN compares false with both bounds, so it is turned into 0 before clamping and cannot spread
  // into the matrices. Negative speeds also count as standing still.
  return std::isnan(speed) ? 0.0f : platform::Clamp(speed, 0.0f, kMaxBobSpeed);
}

}  // namespace

Mat4 ProceduralPose(std::string_view state, float stateSeconds, float speed) {
  const float seconds = std::max(stateSeconds, 0.0f);
  switch (KindOf(state)) {
    case PoseKind::kStill:
      break;
    case PoseKind::kStomp: {
      const float height =
          kBobHeightPerSpeed * kBossBobScale * BobScale(speed) * Arch(seconds, kBossStepsPerSecond);
      // Leaning onto the foot that lands, left and right by turns; upright at the top of a step.
      const float sway = kBossSwayDegrees * std::cos(kPi * kBossStepsPerSecond * seconds) *
                         std::min(BobScale(speed) / kFullSwingSpeed, 1.0f);
      // The rotation applies first, about the figure's origin, and the lift second, so the lift
      // stays vertical however far the figure leans.
      return glm::translate(Mat4(1.0f), Vec3(0.0f, height, 0.0f)) *
             glm::rotate(Mat4(1.0f), glm::radians(sway), Vec3(0.0f, 0.0f, 1.0f));
    }
    case PoseKind::kBob: {
      const float height = kBobHeightPerSpeed * BobScale(speed) * Arch(seconds, kBobsPerSecond);
      return glm::translate(Mat4(1.0f), Vec3(0.0f, height, 0.0f));
    }
    case PoseKind::kHop:
      return glm::translate(Mat4(1.0f),
                            Vec3(0.0f, kHopHeight * Arch(seconds, kHopsPerSecond), 0.0f));
    case PoseKind::kFall: {
      // Capped at 1 so the figure stays down once it has tipped a quarter turn, its top going from
      // +y to +z.
      const float share = std::min(seconds / kFallSeconds, 1.0f);
      return glm::rotate(Mat4(1.0f), glm::radians(90.0f) * share, Vec3(1.0f, 0.0f, 0.0f));
    }
  }
  return Mat4(1.0f);
}

float SwingDegrees(std::string_view state, float stateSeconds, float speed,
                   const platform::Swing& swing) {
  const float seconds = std::max(stateSeconds, 0.0f);
  float stridesPerSecond = 0.0f;
  // Grows with speed up to full reach: at half of kFullSwingSpeed a 30 degree swing goes only 15
  // degrees each way.
  float reach = std::min(BobScale(speed) / kFullSwingSpeed, 1.0f);
  switch (KindOf(state)) {
    case PoseKind::kStomp:
      // A full swing, forward and back, spans two steps, hence half the step rate. This keeps
      // limbs in time with the body's rise and fall.
      stridesPerSecond = kBossStepsPerSecond * 0.5f;
      break;
    case PoseKind::kBob:
      stridesPerSecond = kBobsPerSecond * 0.5f;
      break;
    case PoseKind::kHop:
      stridesPerSecond = kHopsPerSecond;
      // Hopping swings at half reach whatever the speed, so a figure celebrating on the spot still
      // moves its limbs.
      reach = 0.5f;
      break;
    case PoseKind::kStill:
    case PoseKind::kFall:
      return 0.0f;
  }
  // The phase is a fraction of a full swing: 0.5 flips the sign, so two limbs half a swing apart
  // move in opposition.
  return swing.degrees * reach * std::sin(2.0f * kPi * (stridesPerSecond * seconds + swing.phase));
}

Mat4 PosedLocalToWorld(const platform::SceneObject& object) {
  const Mat4 localToWorld = object.LocalToWorld();
  const auto* animator = object.GetInParent<platform::Animator>();
  if (!animator) return localToWorld;
  const std::string_view state = animator->CurrentState();
  const float seconds = animator->StateTime();
  const float speed = animator->GetFloat("speed");
  Mat4 drawn = localToWorld;
  // A limb turns about its joint first, in the figure as it stands.
  if (const auto* swing = object.GetInParent<platform::Swing>(); swing && swing->Enabled()) {
    const float degrees = SwingDegrees(state, seconds, speed, *swing);
    if (degrees != 0.0f) {
      const platform::SceneObject& joint = swing->Object();
      // The joint's frame leaves out scale and body pose. This turn must therefore come before the
      // pose below, while the joint is still where this frame puts it.
      const Mat4 frame =
          glm::translate(Mat4(1.0f), joint.Position()) * glm::mat4_cast(joint.Rotation());
      // Positive degrees carry what hangs below the joint forwards (+z).
      drawn = frame * glm::rotate(Mat4(1.0f), glm::radians(-degrees), Vec3(1.0f, 0.0f, 0.0f)) *
              glm::inverse(frame) * drawn;
    }
  }
  const Mat4 pose = ProceduralPose(state, seconds, speed);
  // Still states, and walking at zero speed, give an exact identity; returning here spares the
  // matrix products and their rounding.
  if (pose == Mat4(1.0f)) return drawn;
  // The pose acts in the animated object's frame, so a figure of several parts moves as one.
  const platform::SceneObject& figure = animator->Object();
  const Mat4 frame =
      glm::translate(Mat4(1.0f), figure.Position()) * glm::mat4_cast(figure.Rotation());
  // Read from the right: into the figure's frame, pose, and back to the world. As the frame has no
  // scale, the pose's heights are in world units.
  return frame * pose * glm::inverse(frame) * drawn;
}

}  // namespace app::desktop

#pragma once
// ProceduralPose: the small motion the renderer adds to an animated figure, read from the
// Animator on the object or its nearest ancestor. It changes only the drawn matrix, never the
// object's transform:
//   a state starting with "Walk" (Walking, WalkingBOSS): a vertical bob, its height scaled by
//     the "speed" parameter;
//   "EnemyVictory" or a state starting with "Victory": repeated hops;
//   a state starting with "Death" or "Die": falling over forwards, 90° about x within 0.5 s.
// Other states (and no animator) leave the figure still. Names compare without case.

#include "platform/core/math.h"

#include <string_view>

namespace platform {
class Animator;
class SceneObject;
}  // namespace platform

namespace app::desktop {

// Bob height per unit of "speed", world units; the scale is clamped to 0..kMaxBobSpeed.
inline constexpr float kBobHeightPerSpeed = 0.06f;
inline constexpr float kMaxBobSpeed = 3.0f;
// Bobs and hops per second of state time.
inline constexpr float kBobsPerSecond = 2.0f;
inline constexpr float kHopsPerSecond = 2.0f;
inline constexpr float kHopHeight = 0.3f;
inline constexpr float kFallSeconds = 0.5f;

// The pose for a state, `stateSeconds` into it, in the animated object's own frame (origin at
// its position, axes along its rotation, unscaled).
platform::Mat4 ProceduralPose(std::string_view state, float stateSeconds, float speed);

// The matrix to draw `object` with: its LocalToWorld, posed by the animator on it or its nearest
// ancestor, if any.
platform::Mat4 PosedLocalToWorld(const platform::SceneObject& object);

}  // namespace app::desktop

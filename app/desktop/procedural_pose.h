#pragma once
// ProceduralPose: the small motion the renderer adds to an animated figure, read from the
// Animator on the object or its nearest ancestor. It changes only the drawn matrix, never the
// object's transform:
//   a state starting with "WalkingBOSS": a heavy stomp, kBossStepsPerSecond steps a second, each
//     a bob kBossBobScale times a walker's and a sway of kBossSwayDegrees onto the planted foot;
//   any other state starting with "Walk": a vertical bob, kBobsPerSecond a second;
//   "EnemyVictory" or a state starting with "Victory": repeated hops;
//   a state starting with "Death" or "Die": falling over forwards, 90° about x within 0.5 s.
// Bob heights scale with the "speed" parameter, clamped to 0..kMaxBobSpeed. Other states (and no
// animator) leave the figure still. Names compare without case.
//
// Limbs marked with a Swing swing forwards and back while the figure walks, one swing a stride
// (two steps), as far as the Swing's degrees at a "speed" of kFullSwingSpeed and in proportion
// below it; while it hops for victory they wave twice as fast, at half the reach.

#include "platform/core/math.h"

#include <string_view>

namespace platform {
class Animator;
class SceneObject;
class Swing;
}  // namespace platform

namespace app::desktop {

// Bob height per unit of "speed", world units; the scale is clamped to 0..kMaxBobSpeed.
inline constexpr float kBobHeightPerSpeed = 0.06f;
inline constexpr float kMaxBobSpeed = 3.0f;
// Bobs (steps) and hops per second of state time.
inline constexpr float kBobsPerSecond = 2.0f;
inline constexpr float kHopsPerSecond = 2.0f;
inline constexpr float kHopHeight = 0.3f;
inline constexpr float kFallSeconds = 0.5f;
inline constexpr float kBossStepsPerSecond = 1.25f;
inline constexpr float kBossBobScale = 1.6f;
inline constexpr float kBossSwayDegrees = 6.0f;
inline constexpr float kFullSwingSpeed = 2.0f;

// The pose for a state, `stateSeconds` into it, in the animated object's own frame (origin at
// its position, axes along its rotation, unscaled).
platform::Mat4 ProceduralPose(std::string_view state, float stateSeconds, float speed);

// How far a limb with `swing` is turned about its joint's x axis in that state, degrees;
// positive carries what hangs below the joint forwards.
float SwingDegrees(std::string_view state, float stateSeconds, float speed,
                   const platform::Swing& swing);

// The matrix to draw `object` with: its LocalToWorld, its limb swung by the nearest Swing on it
// or above it, then posed by the animator on it or its nearest ancestor, if any.
platform::Mat4 PosedLocalToWorld(const platform::SceneObject& object);

}  // namespace app::desktop

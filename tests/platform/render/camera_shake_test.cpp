/*
 * Drives camera shakes through a stepped TestWorld and compares the camera's local pose with its
 * rest pose plus the shake's current offset. Most tests build a ShakeRig, start shakes with
 * ShakeOnce and step past their end, where the offset must be exactly zero and the pose back at
 * rest. The shakes' noise comes from the world's seeded generator, so equal seeds and an equal
 * order of draws give equal motion.
 */
#include "platform/render/camera_shake.h"

#include "platform/render/camera.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform {
namespace {

using kelvarra::test::TestWorld;

constexpr Vec3 kRestPosition{0.0f, 12.0f, -9.0f};
constexpr Vec3 kRestEuler{45.0f, 0.0f, 0.0f};

// Frames of the fixed step that cover `seconds`, with a frame to spare for rounding.
int FramesFor(float seconds) {
  // Rounds up and adds one: at a step of 1/64 s, for instance, half a second gives 32 + 1 = 33
  // frames.
  return static_cast<int>(std::ceil(seconds / TestWorld::kStep)) + 1;
}

// The members at the bottom are built before the constructor body runs, and in their order of
// declaration: the world first, then the camera it creates, then the shake added to that camera.
// Reordering them would use a reference before it is bound. The body's single step runs a frame at
// the rest pose before a test starts its shake.
struct ShakeRig {
  explicit ShakeRig(uint64_t seed = 1) : world(seed) {
    camera.SetLocalPosition(kRestPosition);
    camera.SetLocalEulerAngles(kRestEuler);
    camera.Add<Camera>().main = true;
    world.Step();
  }

  // Position offsets of `frames` steps.
  std::vector<Vec3> Record(int frames) {
    std::vector<Vec3> offsets;
    for (int i = 0; i < frames; ++i) {
      world.Step();
      offsets.push_back(shake.PositionOffset());
    }
    return offsets;
  }

  TestWorld world;
  SceneObject& camera = world.Create("Camera");
  CameraShake& shake = camera.Add<CameraShake>();
};

void ExpectAtRest(const SceneObject& camera, Quat restRotation) {
  EXPECT_EQ(camera.LocalPosition(), kRestPosition);
  // A quaternion and its negation are the same rotation, so the absolute dot product is compared
  // with 1 rather than the components.
  EXPECT_NEAR(std::abs(glm::dot(camera.LocalRotation(), restRotation)), 1.0f, 1e-6f);
}

TEST(CameraShake, FadesToExactlyZeroAndLeavesTheCameraAtRest) {
  ShakeRig rig;
  const Quat restRotation = rig.camera.LocalRotation();
  const float magnitude = 3.0f;
  rig.shake.ShakeOnce(magnitude, 6.0f, 0.25f, 0.5f);

  float largest = 0.0f;
  const int frames = FramesFor(0.75f);
  for (int frame = 1; frame <= frames; ++frame) {
    rig.world.Step();
    const Vec3 offset = rig.shake.PositionOffset();
    largest = std::max(largest, glm::length(offset));
    // The envelope caps the offset: noise is within ±1 per axis.
    const float elapsed = frame * TestWorld::kStep;
    // Rises over the first 0.25 s, then falls over 0.5 s: at 0.125 s it is 0.5, at 0.5 s it is 1 -
    // 0.25 / 0.5 = 0.5, and from 0.75 s on it is 0.
    const float envelope =
        std::max(0.0f, elapsed < 0.25f ? elapsed / 0.25f : 1.0f - (elapsed - 0.25f) / 0.5f);
    const float cap = magnitude * rig.shake.positionInfluence.x * (envelope + 1e-3f);
    EXPECT_LE(std::abs(offset.x), cap) << "frame " << frame;
    // The pose is rest plus this frame's offset, never an accumulation of earlier ones.
    const Vec3 expected = kRestPosition + restRotation * offset;
    EXPECT_NEAR(glm::length(rig.camera.LocalPosition() - expected), 0.0f, 1e-5f);
  }
  // Without this, a shake that never moved the camera would pass every check in the loop.
  EXPECT_GT(largest, 0.05f);

  EXPECT_EQ(rig.shake.ShakeCount(), 0u);
  EXPECT_EQ(rig.shake.PositionOffset(), Vec3(0.0f));
  EXPECT_EQ(rig.shake.RotationOffsetDegrees(), Vec3(0.0f));
  ExpectAtRest(rig.camera, restRotation);
  rig.world.Step(10);
  ExpectAtRest(rig.camera, restRotation);
}

TEST(CameraShake, OverlappingShakesAddUp) {
  // Each shake draws its seeds from the run's generator in call order, so the lone second shake
  // skips the draws the first one would have made.
  ShakeRig both(5);
  both.shake.ShakeOnce(2.0f, 4.0f, 0.1f, 0.4f);
  both.shake.ShakeOnce(1.0f, 9.0f, 0.0f, 1.0f);
  EXPECT_EQ(both.shake.ShakeCount(), 2u);
  ShakeRig first(5);
  first.shake.ShakeOnce(2.0f, 4.0f, 0.1f, 0.4f);
  ShakeRig second(5);
  // Three draws stand in for those of one ShakeOnce call. If that number changes, this loop has to
  // change with it, or the second shake gets other seeds and the sums no longer match.
  for (int draw = 0; draw < 3; ++draw)
    second.world.engine.GetRandom().Range(0, 1 << 30);
  second.shake.ShakeOnce(1.0f, 9.0f, 0.0f, 1.0f);

  const int frames = FramesFor(1.0f);
  const std::vector<Vec3> sum = both.Record(frames);
  const std::vector<Vec3> a = first.Record(frames);
  const std::vector<Vec3> b = second.Record(frames);
  for (int i = 0; i < frames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(glm::length(sum[i] - (a[i] + b[i])), 0.0f, 1e-6f);
  }
  // The short shake is gone halfway; the long one still moves the camera.
  EXPECT_EQ(both.shake.ShakeCount(), 0u);
  // Entry i is recorded after i + 1 steps, so this one lies just before the half second is up and
  // the next one just past it.
  EXPECT_NE(a[FramesFor(0.5f) - 3], Vec3(0.0f));
  EXPECT_EQ(a[FramesFor(0.5f)], Vec3(0.0f));
  EXPECT_NE(sum[FramesFor(0.5f)], Vec3(0.0f));
  EXPECT_EQ(both.camera.LocalPosition(), kRestPosition);
}

TEST(CameraShake, SameSeedShakesTheSame) {
  const auto run = [](uint64_t seed) {
    ShakeRig rig(seed);
    rig.shake.ShakeOnce(4.0f, 7.0f, 0.2f, 0.6f);
    return rig.Record(FramesFor(0.8f));
  };
  // Every run builds its own rig, so nothing but the seed can make two recordings differ.
  EXPECT_EQ(run(11), run(11));
  EXPECT_NE(run(11), run(12));
}

TEST(CameraShake, AMoveDuringAShakeBecomesTheNewRest) {
  ShakeRig rig;
  rig.shake.ShakeOnce(3.0f, 5.0f, 0.1f, 0.5f);
  rig.world.Step(10);
  const Vec3 moved{2.0f, 8.0f, -4.0f};
  rig.camera.SetLocalPosition(moved);
  // Waits for the whole length of the shake again, though ten steps have already passed, so that
  // it has surely ended.
  rig.world.Step(FramesFor(0.6f));
  EXPECT_EQ(rig.shake.ShakeCount(), 0u);
  EXPECT_EQ(rig.camera.LocalPosition(), moved);
}

TEST(CameraShake, RunsOnScaledTime) {
  ShakeRig rig;
  rig.shake.ShakeOnce(3.0f, 5.0f, 0.1f, 0.1f);
  rig.world.engine.GetClock().SetTimeScale(0.0f);
  // Twice the shake's length in steps, yet it must still be running, as no scaled time has passed.
  rig.world.Step(FramesFor(0.2f) * 2);
  EXPECT_EQ(rig.shake.ShakeCount(), 1u);
  rig.world.engine.GetClock().SetTimeScale(1.0f);
  rig.world.Step(FramesFor(0.2f));
  EXPECT_EQ(rig.shake.ShakeCount(), 0u);
}

TEST(CameraShake, DisablingPutsTheCameraBackAtRest) {
  ShakeRig rig;
  const Quat restRotation = rig.camera.LocalRotation();
  rig.shake.ShakeOnce(5.0f, 5.0f, 0.0f, 1.0f);
  rig.world.Step(5);
  // Stops here if the camera hasn't moved, since the rest check below would then prove nothing.
  ASSERT_NE(rig.camera.LocalPosition(), kRestPosition);
  rig.shake.SetEnabled(false);
  // No step lies between disabling and this check, so the pose has to be restored by SetEnabled
  // itself.
  ExpectAtRest(rig.camera, restRotation);
  rig.world.Step(5);
  ExpectAtRest(rig.camera, restRotation);
}

TEST(CameraShake, OnMainCameraFindsOrAddsTheShake) {
  TestWorld world;
  EXPECT_EQ(CameraShake::OnMainCamera(world.Scene()), nullptr);
  world.Create("Side").Add<Camera>();
  SceneObject& mainCamera = world.Create("Main");
  mainCamera.Add<Camera>().main = true;
  CameraShake* shake = CameraShake::OnMainCamera(world.Scene());
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(&shake->Object(), &mainCamera);
  // A second call has to return the component the first one added, not add another.
  EXPECT_EQ(CameraShake::OnMainCamera(world.Scene()), shake);
}

}  // namespace
}  // namespace platform

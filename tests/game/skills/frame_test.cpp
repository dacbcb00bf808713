/*
 * Checks how a flame turns and how often it burns. The first test compares one long frame of
 * turning with a product of rotations, and the second moves a target out of the flame's trigger
 * and back in.
 */
#include "game/skills/frame.h"

#include "tests/game/skills/hazard_fixture.h"

namespace kelvarra::test {
namespace {

using platform::Quat;
using platform::QuatFromEuler;
using platform::Vec3;

TEST_F(Hazards, AFlameThrowerTurnsAboutTheWorldsOrItsOwnAxis) {
  // 90 degrees a second for 0.5 s give 45, whatever the length of the axis. A world turn is
  // multiplied on the left of the starting pitch, an own turn on the right.
  const struct {
    const char* name;
    Vec3 direction;
    float speed;
    bool world;
    Quat expected;  // after one frame of 0.5 s, from a pitch of 90 degrees
  } cases[] = {
      {"world yaw", {0, 2, 0}, 90, true, QuatFromEuler({0, 45, 0}) * QuatFromEuler({90, 0, 0})},
      {"own yaw", {0, 2, 0}, 90, false, QuatFromEuler({90, 0, 0}) * QuatFromEuler({0, 45, 0})},
      {"zero axis", {0, 0, 0}, 90, true, QuatFromEuler({90, 0, 0})},
      {"zero speed", {0, 1, 0}, 0, false, QuatFromEuler({90, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SceneObject& object = world.Create(c.name);
    object.SetEulerAngles({90, 0, 0});
    auto& flame = object.Add<game::Frame>();
    flame.eulersDirection = c.direction;
    flame.RotationSpeed = c.speed;
    flame.SpaceWorld = c.world;
    world.Step(1, 0.5f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(object.Rotation(), c.expected)), 1.0f, 1e-5f);
    world.Scene().Destroy(object);
  }
}

TEST_F(Hazards, AFlameBurnsOncePerEntryEvenForNoDamage) {
  spawner->EnemyHeath = 10;  // 0.5 rounds to 0
  platform::SceneObject& object = world.Create("Flame");
  auto& cone = object.Add<platform::BoxCollider>();
  cone.isTrigger = true;
  cone.size = {1.0f, 1.0f, 4.0f};
  cone.centre = {0.0f, 0.6f, 2.5f};
  auto& flame = object.Add<game::Frame>();
  EXPECT_EQ(flame.Damage, 0);
  platform::SceneObject& enemy = MakeTarget("Enemy", {0.0f, 0.5f, 3.0f});
  world.Step(30);
  EXPECT_EQ(HitsOn("Enemy"), (HitLog{{"Enemy", 0, 1}}));  // the default axis never turns
  // One frame outside ends the contact, so coming back in frame 32 counts as a new entry.
  enemy.SetPosition({5.0f, 0.5f, 3.0f});
  world.Step();
  enemy.SetPosition({0.0f, 0.5f, 3.0f});
  world.Step();
  EXPECT_EQ(HitFrames("Enemy"), (std::vector<uint64_t>{1, 32}));
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Drops bombs over the hazard field and checks where they explode and what they hit. DropBomb
 * builds a bomb whose effect leaves a root object named "Boom", StepUntilGone runs frames until
 * the scene holds no bomb, and Effects then reads where the blasts were.
 */
#include "game/skills/air_bomb.h"

#include "platform/physics/rigid_body.h"
#include "tests/game/skills/hazard_fixture.h"

namespace kelvarra::test {
namespace {

using platform::Vec3;

class AirBombTest : public Hazards {
 protected:
  AirBombTest()
      : boom("boom", [](platform::Scene& scene, platform::SceneObject* parent) {
          return &scene.CreateObject("Boom", parent);
        }) {}

  platform::SceneObject& DropBomb(Vec3 at, bool falls = true) {
    // The batch lasts until the function returns, when position, collider, body and effect are all
    // set.
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& object = world.Create("Bomb");
    object.SetPosition(at);
    object.Add<platform::SphereCollider>().radius = 0.3f;
    object.Add<platform::RigidBody>().useGravity = falls;
    object.Add<game::AirBomb>().ExplosionEffect = &boom;
    return object;
  }
  std::vector<Vec3> Effects() {
    std::vector<Vec3> found;
    for (auto* object : world.Scene().RootObjects()) {
      if (object->Name() == "Boom") found.push_back(object->Position());
    }
    return found;
  }
  // Steps until no bomb is left, at most `frames` frames.
  void StepUntilGone(int frames) {
    for (int i = 0; i < frames && world.Scene().Find<game::AirBomb>(); ++i)
      world.Step();
  }

  platform::CodeTemplate boom;
};

TEST_F(AirBombTest, ABombFallsAndExplodesHarmlesslyOnTheGround) {
  DropBomb({0.0f, 10.0f, 0.0f});
  MakeTarget("Aside", {5.0f, 0.5f, 0.0f});
  world.Step(30);
  ASSERT_NE(world.Scene().Find<game::AirBomb>(), nullptr);  // still falling
  StepUntilGone(200);
  EXPECT_EQ(world.Scene().Find<game::AirBomb>(), nullptr);
  const auto effects = Effects();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_LT(effects[0].y, 0.5f);
  EXPECT_TRUE(hits->empty());
}

TEST_F(AirBombTest, ABombMeetingAnotherExplodesInTheAir) {
  // This one hangs at 4 while the other falls from 6. With radii of 0.3 they touch when their
  // centres are 0.6 apart, at a height of about 4.6.
  DropBomb({0.0f, 4.0f, 0.0f}, /*falls=*/false);
  DropBomb({0.0f, 6.0f, 0.0f});
  // Between the two heights, so it is about 1.04 units from either blast.
  MakeTarget("Bird", {1.0f, 4.3f, 0.0f}, 0.3f);
  StepUntilGone(200);
  const auto effects = Effects();
  ASSERT_EQ(effects.size(), 2u);
  for (const Vec3& at : effects)
    EXPECT_GT(at.y, 3.0f);
  // Each blast reaches the bird once.
  EXPECT_EQ(HitsOn("Bird").size(), 2u);
  EXPECT_EQ(HitsOn("Bird").front().damage, 10);
}

}  // namespace
}  // namespace kelvarra::test

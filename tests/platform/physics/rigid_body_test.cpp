/*
 * Runs rigid bodies through whole world steps and checks where they end up, how fast they move and
 * which contacts are reported. Probes on the objects write their events into one journal shared
 * through the fixture, and comparing the whole journal catches repeated or unwanted events as well
 * as lost ones. A collider is added before the body, and forces or velocities are given before the
 * steps that should show their effect. Sixty default steps make one second, which the expected
 * distances and speeds rely on.
 */
#include "platform/physics/rigid_body.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "tests/platform/physics/contact_probe.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace kelvarra::test {
namespace {

using platform::BoxCollider;
using platform::CapsuleCollider;
using platform::Collider;
using platform::RigidBody;
using platform::SceneObject;
using platform::SphereCollider;
using platform::Vec3;

// The journal belongs to the fixture and outlives a scene, so tests that load one per case must
// also clear it. In the expected journals the object created first is told first, which makes the
// order of creation in a test matter.
class Bodies : public ::testing::Test {
 protected:
  // A probed object with a static box; its top face at y = position.y + size.y / 2.
  SceneObject& Ground(Vec3 position = {0, 0, 0}, Vec3 size = {100, 1, 100}) {
    SceneObject& ground = Probed("Ground", position);
    ground.Add<BoxCollider>().size = size;
    return ground;
  }
  SceneObject& Probed(const std::string& name, Vec3 position) {
    SceneObject& object = world.Create(name);
    object.SetPosition(position);
    object.Add<ContactProbe>(journal);
    return object;
  }
  // A ball of radius 0.5 with a body that ignores gravity.
  RigidBody& FloatingBall(float mass = 1.0f) {
    // The ball has no probe, so its contacts leave nothing in the journal.
    SceneObject& ball = world.Create("Ball");
    ball.Add<SphereCollider>();
    RigidBody& body = ball.Add<RigidBody>();
    body.mass = mass;
    body.useGravity = false;
    return body;
  }

  TestWorld world;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(Bodies, FallingBodyLandsWithOneCollision) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> addCollider;
    float restingY;  // ground top at 0.5
  };
  // The ball, the box and the lying capsule reach 0.5 below their object, giving 0.5 + 0.5 = 1.0.
  // The offset sphere's centre is 0.5 lower, so its object comes to rest at 1.5.
  const Case cases[] = {
      {"sphere", [](SceneObject& o) { o.Add<SphereCollider>(); }, 1.0f},
      {"box", [](SceneObject& o) { o.Add<BoxCollider>(); }, 1.0f},
      {"capsule lying on its side",
       [](SceneObject& o) {
         // A quarter turn about z lays the capsule's long axis along x, so it rests on its radius
         // and not on its end.
         o.SetEulerAngles({0, 0, 90});
         o.Add<CapsuleCollider>();
       },
       1.0f},
      {"offset sphere",
       [](SceneObject& o) {
         o.Add<SphereCollider>().centre = {0, -0.5f, 0};
       },
       1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    // Cleared after the load, so that whatever was recorded up to then is gone before this case's
    // objects exist.
    journal->clear();
    Ground();
    SceneObject& falling = Probed("Falling", {0, 4, 0});
    c.addCollider(falling);
    RigidBody& body = falling.Add<RigidBody>();
    // The fall of 3 units takes about 0.8 of these 4 seconds. The rest is spent lying on the
    // ground, where a contact that lasts must not be reported again.
    world.Step(240);
    EXPECT_EQ(*journal, (Journal{"Ground:collision:Falling", "Falling:collision:Ground"}));
    EXPECT_NEAR(falling.Position().y, c.restingY, 0.05f);
    EXPECT_NEAR(glm::length(body.Velocity()), 0.0f, 0.05f);
  }
}

TEST_F(Bodies, RollingAndSlidingBodiesCollideOnce) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> addCollider;
  };
  const Case cases[] = {
      {"rolling sphere", [](SceneObject& o) { o.Add<SphereCollider>(); }},
      {"sliding box", [](SceneObject& o) { o.Add<BoxCollider>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    journal->clear();
    Ground();
    // Starts with its underside exactly on the ground's top, 1.0 - 0.5 = 0.5. In 5 seconds at 4
    // units a second it covers at most about 20 units, well inside the ground's edge at 50.
    SceneObject& mover = Probed("Mover", {0, 1.0f, 0});
    c.addCollider(mover);
    mover.Add<RigidBody>().SetVelocity({4, 0, 1});
    world.Step(300);
    EXPECT_GT(mover.Position().x, 1.0f);
    EXPECT_EQ(*journal, (Journal{"Ground:collision:Mover", "Mover:collision:Ground"}));
  }
}

TEST_F(Bodies, GunHeadThrownOffAtRunTimeFallsAndTumbles) {
  Ground();
  SceneObject& tower = world.Create("Tower");
  tower.SetPosition({0, 1.5f, 0});
  tower.Add<BoxCollider>().size = {1, 2, 1};  // top at 2.5
  SceneObject& head = Probed("Head", {0, 0, 0});
  head.SetParent(&tower, false);
  head.SetLocalPosition({0, 1.5f, 0});
  world.Step(30);
  // 1.5 for the tower plus 1.5 of local offset: the head follows its parent while it has neither
  // collider nor body.
  ASSERT_FLOAT_EQ(head.Position().y, 3.0f);

  head.Detach();
  head.Add<SphereCollider>();
  RigidBody& body = head.Add<RigidBody>();
  body.AddForce({0.6f * 500, 500, -0.4f * 500});
  body.AddTorque({120, 340, 45});
  // One step has to be enough for a body added at run time to be simulated and for its force and
  // torque to show.
  world.Step();
  EXPECT_TRUE(body.Simulated());
  EXPECT_GT(body.Velocity().y, 0.0f);
  EXPECT_GT(glm::length(body.AngularVelocity()), 1.0f);
  world.Step(300);

  EXPECT_NEAR(head.Position().y, 1.0f, 0.05f);  // on the ground, beside the tower
  // The tower reaches 0.5 from the axis, so a head more than 1 away lies clear of it.
  EXPECT_GT(glm::length(Vec3(head.Position().x, 0, head.Position().z)), 1.0f);
  // The dot product with the identity is the cosine of half the angle turned, and its sign is
  // dropped because q and -q are the same rotation. Below 0.99 means turned by more than about 16
  // degrees.
  EXPECT_LT(std::abs(glm::dot(head.Rotation(), platform::Quat(1, 0, 0, 0))), 0.99f);
  // Looks for this one entry instead of comparing the journal, as the tumbling head may meet other
  // things too.
  EXPECT_NE(std::find(journal->begin(), journal->end(), "Head:collision:Ground"), journal->end());
}

TEST_F(Bodies, ForceAndTorqueActDuringOneStep) {
  for (const float mass : {0.5f, 1.0f, 4.0f}) {
    SCOPED_TRACE(mass);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    RigidBody& body = FloatingBall(mass);
    body.AddForce({6, 0, 0});
    body.AddTorque({0, 0.1f, 0});
    world.Step();
    // For a mass of 1 this is 6 / 60 = 0.1 units a second, for a mass of 4 it is 0.025.
    const float expectedSpeed = 6.0f / mass * TestWorld::kStep;
    // A solid sphere's inertia is 2/5 m r².
    const float expectedSpin = 0.1f / (0.4f * mass * 0.25f) * TestWorld::kStep;
    EXPECT_NEAR(body.Velocity().x, expectedSpeed, 1e-4f);
    EXPECT_NEAR(body.AngularVelocity().y, expectedSpin, expectedSpin * 0.01f);
    // Ten more steps without a new force must leave the speed as it was. The first step already
    // moves the ball at its new speed, hence 11 steps of travel below.
    world.Step(10);
    EXPECT_NEAR(body.Velocity().x, expectedSpeed, 1e-4f);
    EXPECT_NEAR(body.Object().Position().x, expectedSpeed * TestWorld::kStep * 11, 1e-3f);
  }
}

TEST_F(Bodies, VelocityCanBeSetAndGravityTurnedOn) {
  RigidBody& body = FloatingBall();
  body.SetVelocity({0, 0, 3});
  world.Step(60);
  EXPECT_NEAR(body.Object().Position().z, 3.0f, 1e-3f);
  EXPECT_NEAR(body.Object().Position().y, 0.0f, 1e-5f);
  // Switched on while the body is in motion; one second later it falls at 9.81.
  body.useGravity = true;
  world.Step(60);
  EXPECT_NEAR(body.Velocity().y, -9.81f, 0.01f);
}

TEST_F(Bodies, CodeMayMoveABodysObject) {
  RigidBody& body = FloatingBall();
  world.Step();
  body.Object().SetPosition({5, 2, 0});
  world.Step(5);
  // The simulation must take over the new place; writing its own back would return the ball to the
  // origin.
  EXPECT_NEAR(body.Object().Position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(body.Object().Position().y, 2.0f, 1e-5f);
}

TEST_F(Bodies, DisabledBodyLeavesItsColliderKinematic) {
  SceneObject& ball = world.Create("Ball");
  ball.SetPosition({0, 10, 0});
  ball.Add<SphereCollider>();
  RigidBody& body = ball.Add<RigidBody>();
  world.Step(20);
  const float y = ball.Position().y;
  // Makes sure the ball was falling, or standing still afterwards would prove nothing.
  ASSERT_LT(y, 10.0f);
  body.SetEnabled(false);
  world.Step(20);
  EXPECT_FALSE(body.Simulated());
  EXPECT_FLOAT_EQ(ball.Position().y, y);
}

TEST_F(Bodies, FastBodyStopsOnAThinFloor) {
  Ground({0, 0, 0}, {20, 0.1f, 20});
  SceneObject& ball = Probed("Ball", {0, 20, 0});
  ball.Add<SphereCollider>();
  ball.Add<RigidBody>().SetVelocity({0, -300, 0});  // 5 units a frame
  // A step covers fifty times the floor's thickness and five times the ball's width, so comparing
  // only where the ball stands after each step could miss the floor.
  world.Step(60);
  EXPECT_GT(ball.Position().y, 0.0f);
  EXPECT_EQ(*journal, (Journal{"Ground:collision:Ball", "Ball:collision:Ground"}));
}

TEST_F(Bodies, FallingBodyPassesThroughATrigger) {
  SceneObject& zone = Probed("Zone", {0, 5, 0});
  zone.Add<BoxCollider>().isTrigger = true;
  zone.Get<BoxCollider>()->size = {4, 0.2f, 4};
  SceneObject& ball = Probed("Ball", {0, 10, 0});
  ball.Add<SphereCollider>().radius = 0.1f;
  ball.Add<RigidBody>().SetVelocity({0, -60, 0});  // a unit a frame: farther than its size
  world.Step(20);
  // Both sides hear of the entry before either hears of the leaving, and no collision is reported.
  EXPECT_EQ(*journal,
            (Journal{"Zone:enter:Ball", "Ball:enter:Zone", "Zone:leave:Ball", "Ball:leave:Zone"}));
}

TEST_F(Bodies, FallingBodyPassesAFloorTakenOutOfTheWorld) {
  SceneObject& floor = Ground();
  SceneObject& ball = Probed("Ball", {0, 3, 0});
  ball.Add<SphereCollider>();
  ball.Add<RigidBody>();
  world.Step();
  floor.Get<BoxCollider>()->SetEnabled(false);
  world.Step(60);
  // The floor's underside is at -0.5, so below -1 the ball has gone right through its place.
  EXPECT_LT(ball.Position().y, -1.0f);
  EXPECT_TRUE(journal->empty());

  // Back in the world, lower down, the floor is met again.
  floor.SetPosition({0, -8, 0});
  floor.Get<BoxCollider>()->SetEnabled(true);
  world.Step(120);
  // The floor's top is now at -8 + 0.5 = -7.5, and the ball's radius adds 0.5.
  EXPECT_NEAR(ball.Position().y, -7.0f, 0.1f);
  EXPECT_EQ(*journal, (Journal{"Ground:collision:Ball", "Ball:collision:Ground"}));
}

}  // namespace
}  // namespace kelvarra::test

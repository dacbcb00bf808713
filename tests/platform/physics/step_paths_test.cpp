// The physics step finds kinematic pairs and sweeps fast colliders one way while no rigid body is
// in the world and another while one is (Bullet then steps and keeps the broadphase's bounds).
// The same cases run both ways; the body sits far away and touches nothing, so that only the way
// the step goes changes, never what it should report.

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "tests/platform/physics/contact_probe.h"
#include "tests/platform/physics/mover.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kelvarra::test {
namespace {

using platform::BoxCollider;
using platform::CapsuleCollider;
using platform::Collider;
using platform::PhysicsWorld;
using platform::SceneObject;
using platform::SphereCollider;
using platform::Vec3;

// Public, as the cases' functions take the fixture as an argument.
class StepPaths : public ::testing::Test {
 public:
  // An object with a contact probe and a collider of type C.
  template <class C>
  C& Make(const std::string& name, Vec3 position, bool trigger) {
    SceneObject& object = world.Create(name);
    object.SetPosition(position);
    object.Add<ContactProbe>(journal);
    C& collider = object.Add<C>();
    collider.isTrigger = trigger;
    return collider;
  }
  // A projectile of radius 0.2 flying along +x at `speed`.
  SphereCollider& Shot(const std::string& name, Vec3 position, bool trigger, float speed) {
    SphereCollider& shot = Make<SphereCollider>(name, position, trigger);
    shot.radius = 0.2f;
    shot.Object().Add<Mover>(Vec3(speed, 0, 0));
    return shot;
  }
  CapsuleCollider& Enemy(const std::string& name, Vec3 position, bool trigger) {
    CapsuleCollider& enemy = Make<CapsuleCollider>(name, position, trigger);
    enemy.radius = 0.4f;
    return enemy;
  }
  // Each collider the query finds, as "query:<object>", in the order found.
  void Query(Vec3 centre, float radius) {
    for (const Collider* found : Physics().OverlapSphere(centre, radius))
      journal->push_back("query:" + found->Object().Name());
  }
  PhysicsWorld& Physics() { return world.Scene().System<PhysicsWorld>(); }

  TestWorld world;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

// At 30 frames per second a shot at 60 units a second stands at x = -9, -7, ..., -1, 1, 3: never
// on what stands at the origin, so only a sweep of its path can find it.
constexpr float kFastSpeed = 60.0f;
constexpr float kSlowFrame = 1.0f / 30.0f;

TEST_F(StepPaths, TriggersSweepsLeavesAndQueriesAreTheSameWithOrWithoutABody) {
  struct Case {
    const char* name;
    std::function<void(StepPaths&)> run;
    Journal expected;
  };
  const Journal wallAndShot{"Wall:enter:Shot", "Shot:enter:Wall", "Wall:leave:Shot",
                            "Shot:leave:Wall"};
  const Journal enemyAndShot{"Enemy:enter:Shot", "Shot:enter:Enemy", "Enemy:leave:Shot",
                             "Shot:leave:Enemy"};
  const Case cases[] = {
      {"slow trigger shot through a solid wall",
       [](StepPaths& t) {
         t.Make<BoxCollider>("Wall", {0, 0, 0}, false);
         t.Shot("Shot", {-3, 0, 0}, true, 15.0f);  // 0.25 a frame: never farther than its radius
         t.world.Step(30);
       },
       wallAndShot},
      {"slow solid shot through a trigger wall",
       [](StepPaths& t) {
         t.Make<BoxCollider>("Wall", {0, 0, 0}, true);
         t.Shot("Shot", {-3, 0, 0}, false, 15.0f);
         t.world.Step(30);
       },
       wallAndShot},
      {"fast trigger shot through a solid enemy",
       [](StepPaths& t) {
         t.Enemy("Enemy", {0, 0, 0}, false);
         t.Shot("Shot", {-9, 0, 0}, true, kFastSpeed);
         t.world.Step(10, kSlowFrame);
       },
       enemyAndShot},
      {"fast solid shot through a trigger enemy",
       [](StepPaths& t) {
         t.Enemy("Enemy", {0, 0, 0}, true);
         t.Shot("Shot", {-9, 0, 0}, false, kFastSpeed);
         t.world.Step(10, kSlowFrame);
       },
       enemyAndShot},
      {"fast shot passing just beside an enemy",
       [](StepPaths& t) {
         t.Enemy("Enemy", {0, 0, 0}, false);
         t.Shot("Shot", {-9, 0, 0.62f}, true, kFastSpeed);
         t.world.Step(10, kSlowFrame);
       },
       {}},
      {"fast trigger box through a solid enemy",
       [](StepPaths& t) {
         t.Enemy("Enemy", {0, 0, 0}, false);
         BoxCollider& crate = t.Make<BoxCollider>("Shot", {-9, 0, 0}, true);
         crate.size = Vec3(0.4f);
         crate.Object().Add<Mover>(Vec3(kFastSpeed, 0, 0));
         t.world.Step(10, kSlowFrame);
       },
       enemyAndShot},
      {"fast shot through two enemies in one step, in pair order",
       [](StepPaths& t) {
         // Where the shot stands it comes no nearer to either than 0.65; touching takes 0.6.
         t.Enemy("Far", {0.35f, 0, 0}, false);
         t.Enemy("Near", {-0.35f, 0, 0}, false);
         t.Shot("Shot", {-9, 0, 0}, true, kFastSpeed);
         t.world.Step(10, kSlowFrame);
       },
       {"Far:enter:Shot", "Shot:enter:Far", "Near:enter:Shot", "Shot:enter:Near", "Far:leave:Shot",
        "Shot:leave:Far", "Near:leave:Shot", "Shot:leave:Near"}},
      {"fast shot destroyed by the first enemy it enters",
       [](StepPaths& t) {
         Collider& first = t.Enemy("Far", {0.35f, 0, 0}, false);
         t.Enemy("Near", {-0.35f, 0, 0}, false);
         t.Shot("Shot", {-9, 0, 0}, true, kFastSpeed);
         first.Object().Get<ContactProbe>()->onEnter = [&t](Collider& shot) {
           t.world.Scene().Destroy(shot.Object());
         };
         t.world.Step(10, kSlowFrame);
       },
       {"Far:enter:Shot", "Far:leave:Shot"}},
      {"visitor destroyed inside a zone",
       [](StepPaths& t) {
         t.Make<BoxCollider>("Zone", {0, 0, 0}, true);
         SceneObject& visitor = t.Make<SphereCollider>("Visitor", {0, 0, 0}, false).Object();
         t.world.Step();
         t.world.Scene().Destroy(visitor);
         t.world.Step(3);
       },
       {"Zone:enter:Visitor", "Visitor:enter:Zone", "Zone:leave:Visitor", "Visitor:leave:Zone"}},
      {"zone disabled around a visitor",
       [](StepPaths& t) {
         Collider& zone = t.Make<BoxCollider>("Zone", {0, 0, 0}, true);
         t.Make<SphereCollider>("Visitor", {0, 0, 0}, false);
         t.world.Step();
         zone.SetEnabled(false);
         t.world.Step(3);
       },
       {"Zone:enter:Visitor", "Visitor:enter:Zone", "Zone:leave:Visitor", "Visitor:leave:Zone"}},
      {"overlap query in creation order, exact shapes, movers where they stand",
       [](StepPaths& t) {
         // Runner ends at x = -1, its surface 0.5 from the origin.
         SceneObject& runner = t.world.Create("Runner");
         runner.SetPosition({-4, 0, 0});
         runner.Add<SphereCollider>();
         runner.Add<Mover>(Vec3(6, 0, 0));
         SceneObject& ball = t.world.Create("Ball");  // surface 0.7 away
         ball.SetPosition({0, 0, -1.2f});
         ball.Add<SphereCollider>();
         // Its bounds reach the query's, its nearest edge (1.148 away) does not.
         SceneObject& corner = t.world.Create("Corner");
         corner.SetPosition({1.8f, 1.8f, 0});
         corner.Add<BoxCollider>().size = Vec3(2.0f);
         SceneObject& zone = t.world.Create("Zone");  // a trigger, surface 0.3 away
         zone.SetPosition({0, 0, 0.8f});
         zone.Add<CapsuleCollider>().isTrigger = true;
         t.world.Step(30);
         t.Query({0, 0, 0}, 1.0f);
       },
       {"query:Runner", "query:Ball", "query:Zone"}},
  };
  struct Mode {
    const char* name;
    bool body;
  };
  const Mode modes[] = {{"no rigid body in the world", false}, {"a rigid body far away", true}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_FALSE(world.engine.LoadScene("Empty"));
      journal->clear();
      platform::RigidBody* body = nullptr;
      if (mode.body) {
        SceneObject& far = world.Create("FarBody");
        far.SetPosition({1000, 1000, 1000});
        far.Add<SphereCollider>();
        body = &far.Add<platform::RigidBody>();
        body->useGravity = false;
      }
      c.run(*this);
      EXPECT_EQ(*journal, c.expected);
      if (body) {
        EXPECT_TRUE(body->Simulated());
      }
    }
  }
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Checks which enter and leave events pairs of colliders report as they move, switch on and off,
 * are destroyed, change layers or are altered by event handlers. The fixture makes objects
 * carrying a contact probe and a collider, and the probes write "<hearer>:<event>:<other>" lines
 * to one journal. Tests set up a scene, step the world and compare the journal, so both the events
 * and their order are pinned. Table-driven tests load an empty scene for each case, which discards
 * the colliders of the case before.
 */
#include "platform/physics/collider.h"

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

class Contacts : public ::testing::Test {
 protected:
  // An object with a contact probe and a collider of type C.
  template <class C>
  C& Make(const std::string& name, Vec3 position, bool trigger, SceneObject* parent = nullptr) {
    // The object is put in place before its collider is added, so the collider does not first
    // appear at the origin. The trigger flag is set after Add and has to count from the next step.
    SceneObject& object = world.Create(name, parent);
    object.SetPosition(position);
    object.Add<ContactProbe>(journal);
    C& collider = object.Add<C>();
    collider.isTrigger = trigger;
    return collider;
  }
  // Requires an object that has a ContactProbe, as those from Make do; the result of Get is
  // dereferenced unchecked.
  ContactProbe& ProbeOf(const Collider& collider) { return *collider.Object().Get<ContactProbe>(); }
  // Looked up on each call because loading a scene replaces the physics world along with it, so a
  // reference kept across LoadScene would belong to the old one.
  PhysicsWorld& Physics() { return world.Scene().System<PhysicsWorld>(); }

  TestWorld world;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(Contacts, TriggerPairsEnterAndLeaveOnce) {
  struct Case {
    const char* name;
    bool shotIsTrigger;
    bool wallIsTrigger;
    Journal expected;
  };
  // The wall is made first and therefore hears each event first.
  const Journal both{"Wall:enter:Shot", "Shot:enter:Wall", "Wall:leave:Shot", "Shot:leave:Wall"};
  const Case cases[] = {
      {"trigger through a solid collider", true, false, both},
      {"solid collider through a trigger", false, true, both},
      {"trigger through a trigger", true, true, both},
      {"two kinematic solids report nothing", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    journal->clear();
    Make<BoxCollider>("Wall", {0, 0, 0}, c.wallIsTrigger);
    Collider& shot = Make<SphereCollider>("Shot", {-3, 0, 0}, c.shotIsTrigger);
    shot.Object().Add<Mover>(Vec3(15, 0, 0));  // 0.25 per frame: never farther than its radius
    // 30 frames of 0.25 carry the shot from x = -3 to 4.5, in through one side of the wall and out
    // of the other.
    world.Step(30);
    EXPECT_EQ(*journal, c.expected);
    // A pair that has parted must also be forgotten, not just reported.
    EXPECT_EQ(Physics().TouchingPairCount(), 0u);
  }
}

TEST_F(Contacts, BoxTriggerThroughABoxEntersAndLeavesOnce) {
  Make<BoxCollider>("Wall", {0, 0, 0}, false);
  Collider& crate = Make<BoxCollider>("Crate", {-3, 0, 0}, true);
  crate.Object().Add<Mover>(Vec3(15, 0, 0));
  // The boxes overlap for many frames in a row, yet the contact must count as one enter and one
  // leave.
  world.Step(30);
  EXPECT_EQ(*journal, (Journal{"Wall:enter:Crate", "Crate:enter:Wall", "Wall:leave:Crate",
                               "Crate:leave:Wall"}));
}

TEST_F(Contacts, LeavingTheWorldTellsBothSides) {
  struct Case {
    const char* name;
    // Takes one side out of the world by a different route in each case. Nothing moves, so the
    // leave can come from this change alone.
    std::function<void(TestWorld&, SceneObject& zone, SceneObject& visitor)> leave;
  };
  const Case cases[] = {
      {"visitor's collider disabled",
       [](TestWorld&, SceneObject&, SceneObject& v) { v.Get<Collider>()->SetEnabled(false); }},
      {"visitor deactivated", [](TestWorld&, SceneObject&, SceneObject& v) { v.SetActive(false); }},
      {"visitor destroyed",
       [](TestWorld& w, SceneObject&, SceneObject& v) { w.Scene().Destroy(v); }},
      {"zone's collider disabled",
       [](TestWorld&, SceneObject& z, SceneObject&) { z.Get<Collider>()->SetEnabled(false); }},
      {"zone's parent deactivated",
       [](TestWorld&, SceneObject& z, SceneObject&) { z.Parent()->SetActive(false); }},
      {"zone destroyed with its parent",
       [](TestWorld& w, SceneObject& z, SceneObject&) { w.Scene().Destroy(*z.Parent()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    // Gives the zone a parent, so that it can also be taken out through its ancestor.
    SceneObject& holder = world.Create("Holder");
    SceneObject& zone = Make<BoxCollider>("Zone", {0, 0, 0}, true, &holder).Object();
    SceneObject& visitor = Make<SphereCollider>("Visitor", {0, 0, 0}, false).Object();
    world.Step();
    // The contact must be established first; otherwise there would be no leave to report.
    ASSERT_EQ(*journal, (Journal{"Zone:enter:Visitor", "Visitor:enter:Zone"}));
    journal->clear();

    c.leave(world, zone, visitor);
    // Several steps, so that a leave reported twice would show up.
    world.Step(3);
    // Both sides hear the leave, including the one that was disabled, deactivated or destroyed.
    EXPECT_EQ(*journal, (Journal{"Zone:leave:Visitor", "Visitor:leave:Zone"}));
    EXPECT_EQ(Physics().TouchingPairCount(), 0u);
    journal->clear();
  }
}

TEST_F(Contacts, ColliderBackInTheWorldEntersAgain) {
  struct Case {
    const char* name;
    bool boxVisitor;  // its pair with the box zone keeps Bullet's contact points between steps
    // When false, the zone goes and returns between two steps, so no step ever sees it missing.
    bool stepOutside;
  };
  const Case cases[] = {
      {"sphere visitor", false, true},
      {"box visitor", true, true},
      {"back before the next step", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    journal->clear();
    Collider& zone = Make<BoxCollider>("Zone", {0, 0, 0}, true);
    if (c.boxVisitor) {
      Make<BoxCollider>("Visitor", {0, 0, 0}, false);
    } else {
      Make<SphereCollider>("Visitor", {0, 0, 0}, false);
    }
    world.Step();
    zone.SetEnabled(false);
    // Even without this step the journal must hold a leave and a fresh enter; the brief absence
    // may not be swallowed as one continuous contact.
    if (c.stepOutside) world.Step();
    zone.SetEnabled(true);
    world.Step();
    EXPECT_EQ(*journal,
              (Journal{"Zone:enter:Visitor", "Visitor:enter:Zone", "Zone:leave:Visitor",
                       "Visitor:leave:Zone", "Zone:enter:Visitor", "Visitor:enter:Zone"}));
    // The second contact is still open, and it must be held once, not once per enter.
    EXPECT_EQ(Physics().TouchingPairCount(), 1u);
  }
}

TEST_F(Contacts, SceneTeardownDeliversNothing) {
  Make<BoxCollider>("Zone", {0, 0, 0}, true);
  Make<SphereCollider>("Visitor", {0, 0, 0}, false);
  world.Step();
  journal->clear();
  // The pair is still touching when its scene is replaced, yet neither side is told of a leave.
  ASSERT_FALSE(world.engine.LoadScene("Next"));
  EXPECT_TRUE(journal->empty());
}

TEST_F(Contacts, EventsOfAStepGoLeavesFirstThenInPairOrder) {
  Make<BoxCollider>("Zone", {0, 0, 0}, true);
  // Made before Early but out of reach, so its pair with the zone sorts earlier while starting
  // later.
  Collider& late = Make<SphereCollider>("Late", {5, 0, 0}, false);
  Collider& early = Make<SphereCollider>("Early", {0, 0, 0}, false);
  // Overlaps Early as well, but two solid colliders without bodies report nothing, so just the
  // zone's pairs appear.
  Make<SphereCollider>("Near", {0, 0, 0.2f}, false);
  world.Step();
  EXPECT_EQ(*journal, (Journal{"Zone:enter:Early", "Early:enter:Zone", "Zone:enter:Near",
                               "Near:enter:Zone"}));
  journal->clear();

  // Late's pair sorts before Early's, but a step's leaves come before its enters.
  late.Object().SetPosition({0, 0, 0});
  // Early leaves in the same step in which Late arrives. Near keeps touching the zone and so adds
  // no event.
  early.Object().SetPosition({0, 5, 0});
  world.Step();
  EXPECT_EQ(*journal, (Journal{"Zone:leave:Early", "Early:leave:Zone", "Zone:enter:Late",
                               "Late:enter:Zone"}));
}

TEST_F(Contacts, CollidersOfOneObjectNeverPair) {
  Collider& box = Make<BoxCollider>("Enemy", {0, 0, 0}, false);
  // A trigger overlapping the box of its own object, which would report a contact if the two could
  // pair.
  box.Object().Add<SphereCollider>().isTrigger = true;
  // A child is an object of its own, so it does pair with its parent's colliders. Its pair with
  // the solid box is silent, and the one with the trigger sphere gives the single enter.
  Make<SphereCollider>("Child", {0, 0, 0}, false, &box.Object());
  world.Step(2);
  EXPECT_EQ(*journal, (Journal{"Enemy:enter:Child", "Child:enter:Enemy"}));
}

TEST_F(Contacts, CollidersOnLayersThatDoNotCollideNeverPair) {
  using platform::kProjectileLayer;
  struct Case {
    const char* name;
    int shotLayer;
    int targetLayer;
    bool targetIsTrigger;
    float speed;  // 15: a quarter of a unit a frame; 120: two units, so the shot is swept
    bool shotIsBody;
    std::function<void(PhysicsWorld&)> matrix;
    bool pairs;
  };
  const auto asIs = [](PhysicsWorld&) {};
  // Rules out layers 1 and 3 in one order; a case below puts the shot on 3 and the target on 1 to
  // show that the rule holds both ways.
  const auto ruleOut = [](PhysicsWorld& p) { p.SetLayersCollide(1, 3, false); };
  const auto letShotsMeet = [](PhysicsWorld& p) {
    p.SetLayersCollide(kProjectileLayer, kProjectileLayer, true);
  };
  const Case cases[] = {
      {"two shots on the projectile layer", kProjectileLayer, kProjectileLayer, true, 15, false,
       asIs, false},
      {"a swept shot through a shot", kProjectileLayer, kProjectileLayer, true, 120, false, asIs,
       false},
      {"a shot into a wall", kProjectileLayer, 0, false, 15, false, asIs, true},
      {"a swept shot through a wall", kProjectileLayer, 2, false, 120, false, asIs, true},
      {"a shot through a trigger of another layer", kProjectileLayer, 0, true, 15, false, asIs,
       true},
      {"shots let meet again", kProjectileLayer, kProjectileLayer, true, 15, false, letShotsMeet,
       true},
      {"layers ruled out", 1, 3, true, 15, false, ruleOut, false},
      {"layers ruled out, swept", 3, 1, false, 120, false, ruleOut, false},
      {"a body on a layer ruled out", 1, 3, true, 15, true, ruleOut, false},
      {"a swept body on a layer ruled out", 1, 3, true, 120, true, ruleOut, false},
      {"a body on a layer that collides", 1, 3, true, 120, true, asIs, true},
      {"a layer outside 0..31 collides", -1, kProjectileLayer, true, 15, false, asIs, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    journal->clear();
    // Applied after the scene is loaded, since the layer matrix belongs to that scene's physics
    // world.
    c.matrix(Physics());
    Collider& target = Make<SphereCollider>("Target", {0, 0, 0}, c.targetIsTrigger);
    target.Object().SetLayer(c.targetLayer);
    // A shot without a body is a trigger; one with a body is solid and meets a trigger target, so
    // neither kind is stopped on its way.
    Collider& shot = Make<SphereCollider>("Shot", {-5, 0, 0}, !c.shotIsBody);
    shot.Object().SetLayer(c.shotLayer);
    if (c.shotIsBody) {
      auto& body = shot.Object().Add<platform::RigidBody>();
      // Without gravity the body flies straight along x and cannot drop below the target.
      body.useGravity = false;
      body.SetVelocity({c.speed, 0, 0});
    } else {
      shot.Object().Add<Mover>(Vec3(c.speed, 0, 0));
    }
    // Fast shots cover 6 x 2 = 12 units and end at x = 7; slow ones cover 45 x 0.25 = 11.25 and
    // end at 6.25.
    world.Step(c.speed > 100 ? 6 : 45);
    // Keeps the cases that expect silence honest: an empty journal means nothing if the shot never
    // reached the target.
    ASSERT_GT(shot.Object().Position().x, 2.0f) << "the shot went past the target";
    EXPECT_EQ(Physics().LayersCollide(c.shotLayer, c.targetLayer), c.pairs);
    const Journal met{"Target:enter:Shot", "Shot:enter:Target", "Target:leave:Shot",
                      "Shot:leave:Target"};
    EXPECT_EQ(*journal, c.pairs ? met : Journal{});
  }
}

TEST_F(Contacts, FastProjectileHitsWhatLiesBetweenTwoFrames) {
  struct Case {
    const char* name;
    bool shotIsTrigger;
    bool enemyIsTrigger;
    float offsetZ;  // of the flight line from the enemy's axis
    Journal expected;
  };
  const Journal hit{"Enemy:enter:Shot", "Shot:enter:Enemy", "Enemy:leave:Shot", "Shot:leave:Enemy"};
  const Case cases[] = {
      {"trigger shot through a solid enemy", true, false, 0.0f, hit},
      {"solid shot through a trigger enemy", false, true, 0.0f, hit},
      {"trigger shot grazing the enemy", true, false, 0.55f, hit},
      {"trigger shot passing beside the enemy", true, false, 0.62f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    journal->clear();
    CapsuleCollider& enemy = Make<CapsuleCollider>("Enemy", {0, 1, 0}, c.enemyIsTrigger);
    enemy.radius = 0.4f;
    SphereCollider& shot = Make<SphereCollider>("Shot", {-9, 1, c.offsetZ}, c.shotIsTrigger);
    shot.radius = 0.2f;
    shot.Object().Add<Mover>(Vec3(60, 0, 0));
    // At 30 frames per second the shot stands at x = -9, -7, ..., -1, 1, 3: never on the enemy.
    world.Step(10, 1.0f / 30.0f);
    // A hit found between two frames must give a complete enter and leave for both sides, although
    // no frame ends with the shapes touching.
    EXPECT_EQ(*journal, c.expected);
  }
}

TEST_F(Contacts, FastProjectileTouchesEachKindOfShapeOnItsPath) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& target)> shape;
    float offsetZ;  // of the flight line from the target's centre
    bool hit;
  };
  // With the shot's radius of 0.2 the reach is 0.7, so 0.65 hits and 0.75 misses.
  const auto ball = [](SceneObject& t) { t.Add<SphereCollider>().radius = 0.5f; };
  const auto cube = [](SceneObject& t) { t.Add<BoxCollider>(); };
  const auto turnedCube = [](SceneObject& t) {
    // Adding the shot's 0.2 gives a reach of 0.89: an offset of 0.8 hits here but misses the
    // unturned cube, and 0.95 misses both.
    t.SetEulerAngles({0, 45, 0});  // a vertical edge, rounded by the margin, reaches z = 0.69
    t.Add<BoxCollider>();
  };
  const Case cases[] = {
      {"sphere grazed", ball, 0.65f, true},
      {"sphere passed", ball, 0.75f, false},
      {"box face grazed", cube, 0.65f, true},
      {"box passed", cube, 0.8f, false},
      {"turned box's edge", turnedCube, 0.8f, true},
      {"turned box passed", turnedCube, 0.95f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    journal->clear();
    SceneObject& target = world.Create("Target");
    target.SetPosition({0, 1, 0});
    // Built by hand instead of through Make, because the case chooses the collider type at run
    // time.
    target.Add<ContactProbe>(journal);
    c.shape(target);
    SphereCollider& shot = Make<SphereCollider>("Shot", {-9, 1, c.offsetZ}, true);
    shot.radius = 0.2f;
    shot.Object().Add<Mover>(Vec3(60, 0, 0));
    world.Step(10, 1.0f / 30.0f);  // never on the target at a frame's end
    // Just whether anything was reported is compared; the sequence of events is not this test's
    // concern.
    EXPECT_EQ(!journal->empty(), c.hit);
  }
}

TEST_F(Contacts, HandlersMayChangeTheWorldDuringDelivery) {
  struct Case {
    const char* name;
    // Runs when the enemy hears a shot enter.
    std::function<void(TestWorld&, Collider& enemy, Collider& shot)> onEnemyHit;
    Journal expected;
    // Runs when the enemy hears a shot leave.
    std::function<void(TestWorld&, Collider& enemy, Collider& shot)> onEnemyLeft = nullptr;
  };
  // As every tower's head falls off at a lost level: the world makes room for the new colliders'
  // pairs and events while the step's events are being delivered.
  const auto spawnDebris = [](TestWorld& w, Collider&, Collider& shot) {
    // Reacts to one shot, so that the debris is spawned once and not again for ShotB.
    if (shot.Object().Name() != "ShotA") return;
    for (int i = 0; i < 64; ++i) {
      SceneObject& debris = w.Create("Debris");
      // Spaced 3 apart from x = 100 to 289, the spheres stay clear of the enemy, the shots and one
      // another.
      debris.SetPosition({100.0f + 3.0f * float(i), 0, 0});
      debris.Add<SphereCollider>();
    }
  };
  // The expected journals show who still hears what. A shot destroyed or disabled by the enemy's
  // handler no longer hears its own enter. A disabled shot's leave comes before ShotB's enter,
  // while a destroyed shot's leave comes after it. Once the enemy has removed itself, ShotB's
  // contact is not reported at all.
  const Case cases[] = {
      {"enemy destroys each shot",
       [](TestWorld& w, Collider&, Collider& shot) { w.Scene().Destroy(shot.Object()); },
       {"Enemy:enter:ShotA", "Enemy:enter:ShotB", "Enemy:leave:ShotA", "Enemy:leave:ShotB"}},
      {"enemy destroys itself",
       [](TestWorld& w, Collider& enemy, Collider&) { w.Scene().Destroy(enemy.Object()); },
       {"Enemy:enter:ShotA", "Enemy:leave:ShotA"}},
      {"enemy disables each shot's collider",
       [](TestWorld&, Collider&, Collider& shot) { shot.SetEnabled(false); },
       {"Enemy:enter:ShotA", "Enemy:leave:ShotA", "Enemy:enter:ShotB", "Enemy:leave:ShotB"}},
      {"enemy deactivates itself",
       [](TestWorld&, Collider& enemy, Collider&) { enemy.Object().SetActive(false); },
       {"Enemy:enter:ShotA", "Enemy:leave:ShotA"}},
      {"enemy spawns a trigger where it stands",
       [](TestWorld& w, Collider& enemy, Collider& shot) {
         // Besides limiting this to one blast, the check stops a chain: the enemy also hears the
         // blast enter, and would otherwise spawn another in response.
         if (shot.Object().Name() != "ShotA") return;
         SceneObject& blast = w.Create("Blast");
         blast.SetPosition(enemy.Object().Position());
         // The blast has no probe, so only the other three objects log its contacts.
         blast.Add<SphereCollider>().isTrigger = true;
       },
       // The blast joins the next step.
       {"Enemy:enter:ShotA", "ShotA:enter:Enemy", "Enemy:enter:ShotB", "ShotB:enter:Enemy",
        "Enemy:enter:Blast", "ShotA:enter:Blast", "ShotB:enter:Blast"}},
      {"enemy spawns many colliders far away",
       spawnDebris,
       {"Enemy:enter:ShotA", "ShotA:enter:Enemy", "Enemy:enter:ShotB", "ShotB:enter:Enemy"}},
      {"enemy spawns many colliders as a shot flies off",
       [](TestWorld&, Collider&, Collider& shot) {
         // Moves the shot away during delivery. Its own enter is still delivered, and the leave
         // comes with a later step.
         if (shot.Object().Name() == "ShotA") shot.Object().SetPosition({50, 0, 0});
       },
       {"Enemy:enter:ShotA", "ShotA:enter:Enemy", "Enemy:enter:ShotB", "ShotB:enter:Enemy",
        "Enemy:leave:ShotA", "ShotA:leave:Enemy"},
       spawnDebris},
      {"enemy disables a shot's collider and spawns many colliders as it leaves",
       [](TestWorld&, Collider&, Collider& shot) {
         if (shot.Object().Name() == "ShotA") shot.SetEnabled(false);
       },
       {"Enemy:enter:ShotA", "Enemy:leave:ShotA", "Enemy:enter:ShotB", "ShotB:enter:Enemy"},
       spawnDebris},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(world.engine.LoadScene("Empty"));
    journal->clear();
    Collider& enemy = Make<CapsuleCollider>("Enemy", {0, 0, 0}, false);
    // The shots touch the enemy but not each other.
    Make<SphereCollider>("ShotA", {0.8f, 0, 0}, true);
    // Placed opposite ShotA, 1.6 away from it. ShotA is made first, so its events come first.
    Make<SphereCollider>("ShotB", {-0.8f, 0, 0}, true);
    ProbeOf(enemy).onEnter = [&](Collider& shot) { c.onEnemyHit(world, enemy, shot); };
    // Most cases set no leave handler, and calling an empty std::function would throw.
    if (c.onEnemyLeft) {
      ProbeOf(enemy).onLeave = [&](Collider& shot) { c.onEnemyLeft(world, enemy, shot); };
    }
    // The first step delivers the enters; the later ones let moved, destroyed and newly spawned
    // colliders take effect.
    world.Step(3);
    EXPECT_EQ(*journal, c.expected);
  }
}

TEST_F(Contacts, PausedStepReportsNothing) {
  Make<BoxCollider>("Zone", {0, 0, 0}, true);
  Make<SphereCollider>("Visitor", {0, 0, 0}, false);
  // With time stopped, the overlap goes unreported, though the colliders already touch.
  world.engine.GetClock().SetTimeScale(0.0f);
  world.Step(3);
  EXPECT_TRUE(journal->empty());
  world.engine.GetClock().SetTimeScale(1.0f);
  // The first step with time running reports the contact once, with nothing piled up from the
  // paused ones.
  world.Step();
  EXPECT_EQ(*journal, (Journal{"Zone:enter:Visitor", "Visitor:enter:Zone"}));
}

}  // namespace
}  // namespace kelvarra::test

#include "platform/physics/physics_world.h"

#include "platform/physics/physics_world_impl.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace platform {

void PhysicsWorld::Impl::Step(float dt) {
  bodies.Bind();
  entries.Sync();
  if (!(dt > 0.0f)) {
    bullet.world.updateAabbs();  // detection would have done it; queries need it
    entries.ForgetGivenBounds();
    return;
  }
  bodies.ApplyInputs();
  if (bodies.AnyBound()) {
    // Bullet moves the bodies and finds their contacts; its broadphase keeps everyone's bounds.
    bodies.Simulate(dt);
    kinematic.GatherBounds(/*setBroadphase=*/false);
    kinematic.TestPairs(/*sweepInPairs=*/false);
    sweeps.MarkMovers();
    sweeps.Sweep(/*sweptInPairs=*/false);
  } else {
    // Everything is kinematic: the gathered bounds, which cover the paths to be swept, hold every
    // sweeping sphere's candidates, and Bullet's pair search has nothing to find.
    kinematic.GatherBounds(/*setBroadphase=*/true);
    kinematic.TestPairs(/*sweepInPairs=*/true);
    sweeps.Sweep(/*sweptInPairs=*/true);
  }
  bodies.WriteBack();
  entries.EndStep();
  events.Commit();
  if (!owner.scene_.TearingDown()) events.Deliver();
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  impl_->bodies.SetGravity(gravity);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  impl_->layers.Set(a, b, collide);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return impl_->layers.Collide(a, b);
}

void PhysicsWorld::PhysicsStep(float scaledDeltaSeconds) {
  impl_->Step(scaledDeltaSeconds);
}

void PhysicsWorld::SyncTransforms() {
  impl_->entries.Sync();
  impl_->bullet.world.updateAabbs();
  impl_->entries.ForgetGivenBounds();
}

void PhysicsWorld::Add(Collider& collider) {
  collider.entry_ = &impl_->entries.Create(collider);
  impl_->ReserveFor(impl_->entries.Size());
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderEntry* entry = collider.entry_;
  if (!entry) return;
  collider.entry_ = nullptr;
  impl_->entries.Destroy(*entry);
  impl_->events.Remove(collider, /*quiet=*/scene_.TearingDown());
}

void PhysicsWorld::Forget(Collider& collider) {
  impl_->entries.Forget(collider);
}

void PhysicsWorld::Add(RigidBody& body) {
  impl_->bodies.Add(body);
}

void PhysicsWorld::Remove(RigidBody& body) {
  impl_->bodies.Remove(body);
}

size_t PhysicsWorld::ColliderCount() const {
  return impl_->entries.Size();
}

size_t PhysicsWorld::TouchingPairCount() const {
  return impl_->pairs.Count();
}

size_t PhysicsWorld::ReservedColliders() const {
  return impl_->reservedFor;
}

}  // namespace platform

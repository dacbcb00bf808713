#pragma once
// PhysicsWorld::Impl: the parts the world is made of, each a piece of the step, and the step that
// runs them in order. physics_world.cpp holds the step and the world's façade, world_queries.cpp
// the queries. Internal to platform/physics.

#include "platform/physics/body_binding.h"
#include "platform/physics/box_pairs.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider_entries.h"
#include "platform/physics/contact_events.h"
#include "platform/physics/contact_pairs.h"
#include "platform/physics/kinematic_pairs.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/manifold_touches.h"
#include "platform/physics/path_sweeps.h"
#include "platform/physics/physics_world.h"

#include <vector>

namespace platform {

// The world's parts, declared in the order they are built on one another.
struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner)
      : owner(owner), bullet(owner.gravity_, layers, &AfterSubstep, this) {}

  ~Impl() {
    boxPairs.Clear();
    entries.RemoveAll();
  }

  // Bodies found contacts in a substep.
  static void AfterSubstep(btDynamicsWorld* world, btScalar) {
    Impl& impl = *static_cast<Impl*>(world->getWorldUserInfo());
    TouchBodyManifolds(impl.bullet.dispatcher, impl.pairs);
  }

  void Step(float dt);
  // Keeps room in the step's lists for a few pairs a collider once `colliders` are in the world,
  // with as much again to spare: lists that grew to a new size in the middle of steady play were
  // the last allocations of a steady step.
  void ReserveFor(size_t colliders) {
    if (colliders <= reservedFor) return;
    reservedFor = 2 * colliders;
    constexpr size_t kPairsPerCollider = 2;
    pairs.Reserve(reservedFor * kPairsPerCollider);
    events.Reserve(reservedFor * kPairsPerCollider);
    queryCandidates.reserve(reservedFor);
  }

  PhysicsWorld& owner;
  LayerMatrix layers;
  BulletBridge bullet;
  ContactPairs pairs;
  BoxPairs boxPairs{bullet, pairs};
  ColliderEntries entries{bullet, boxPairs};
  BodyBinding bodies{bullet, entries};
  KinematicPairs kinematic{bullet, entries, boxPairs, pairs, layers};
  PathSweeps sweeps{bullet, entries, pairs, layers};
  ContactEvents events{pairs};
  std::vector<ColliderEntry*> queryCandidates;  // of one query, kept for its capacity
  size_t reservedFor = 0;                       // colliders the lists have room for
};

}  // namespace platform

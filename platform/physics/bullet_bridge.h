#pragma once
// BulletBridge: Bullet's side of the world. It owns the collision configuration, the dispatcher,
// the broadphase, the solver and the dynamics world, set up for the engine's use, and builds,
// adds and removes the collision objects and bodies of the collider entries. Internal to
// platform/physics.

#include "platform/physics/collider_entry.h"
#include "platform/physics/layer_matrix.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace platform {

// Keeps colliders of the same object, and those whose layers do not collide, from pairing, on top
// of the group and mask test. Pairs of two kinematic colliders are found apart (see
// KinematicPairs), so Bullet's pair cache only holds pairs with a body.
struct PairFilter : btOverlapFilterCallback {
  explicit PairFilter(const LayerMatrix& layers) : layers(layers) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  const LayerMatrix& layers;
};

struct BulletBridge {
  // `afterSubstep` runs after each of Bullet's substeps, with `owner` as the world's user info.
  BulletBridge(Vec3 gravity, const LayerMatrix& layers, btInternalTickCallback afterSubstep,
               void* owner);
  BulletBridge(const BulletBridge&) = delete;
  BulletBridge& operator=(const BulletBridge&) = delete;

  // (Re)creates the entry's Bullet object for `shape`, its trigger flag and its body at
  // `transform` (a copy: it may be the old object's), keeping a body's velocity; the old object
  // leaves the world first.
  void Rebuild(ColliderEntry& entry, const ScaledShape& shape, btTransform transform);
  // Takes a kinematic object out of play while it stays in the world with its broadphase entry:
  // it loses its pairs and pairs with nothing until enabled, so that a collider going in and out
  // of the world (a pooled projectile) allocates nothing.
  void Disable(ColliderEntry& entry);
  // Puts a disabled kinematic object back in play at `transform`, with its trigger flag of now,
  // its bounds in the broadphase refreshed.
  void Enable(ColliderEntry& entry, const btTransform& transform);
  void Remove(ColliderEntry& entry) { world.removeCollisionObject(entry.object.get()); }

  // The gap up to which a touching pair of the two stays touching, as for Bullet's contact points.
  // Inline: the pair pass asks it of most pairs it meets.
  float BreakingThreshold(const ColliderEntry& a, const ColliderEntry& b) const {
    if (!(dispatcher.getDispatcherFlags() &
          btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)) {
      return gContactBreakingThreshold;
    }
    return std::min(a.breakingThreshold, b.breakingThreshold);
  }
  void FreeAlgorithm(btCollisionAlgorithm* algorithm);

  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;
};

}  // namespace platform

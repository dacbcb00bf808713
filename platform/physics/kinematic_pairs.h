#pragma once
// KinematicPairs: the pair pass over kinematic colliders, which Bullet's pair cache leaves out.
// It gathers their bounds (a sweeping sphere's covering its path), finds the pairs whose bounds
// overlap and whose layers collide, and tests each pair's shapes exactly; a pair that does not
// touch where its colliders stand may still touch along a sweeping sphere's path. Touching pairs go
// to ContactPairs. Internal to platform/physics.

#include "platform/physics/bounds_pairs.h"
#include "platform/physics/box_pairs.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider_entries.h"
#include "platform/physics/contact_pairs.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/shape_core.h"

#include <cstdint>
#include <vector>

namespace platform {

class KinematicPairs {
 public:
  KinematicPairs(BulletBridge& bullet, ColliderEntries& entries, BoxPairs& boxPairs,
                 ContactPairs& pairs, const LayerMatrix& layers)
      : bullet_(bullet), entries_(entries), boxPairs_(boxPairs), pairs_(pairs), layers_(layers) {}
  KinematicPairs(const KinematicPairs&) = delete;
  KinematicPairs& operator=(const KinematicPairs&) = delete;

  // Gathers the kinematic colliders' bounds and cores and marks those that moved far as
  // sweeping. With `setBroadphase` (no body moves, so Bullet refreshes no bounds), also gives the
  // broadphase each collider's bounds, stretched along its motion.
  void GatherBounds(bool setBroadphase);
  // Tests the pairs whose gathered bounds overlap; with `sweepInPairs`, a pair that does not
  // touch is tested along a sweeping sphere's path too.
  void TestPairs(bool sweepInPairs);

 private:
  // Both return whether they noted the pair as touching.
  bool TestPair(const ColliderEntry& a, const ColliderEntry& b);
  bool SweepInPair(const ColliderEntry& mover, const ColliderEntry& other);

  BulletBridge& bullet_;
  ColliderEntries& entries_;
  BoxPairs& boxPairs_;
  ContactPairs& pairs_;
  const LayerMatrix& layers_;
  // The kinematic colliders' bounds and cores of this step, by index in the entries.
  BoundsPairs bounds_;
  std::vector<Core> cores_;
  uint64_t stepCount_ = 0;
};

}  // namespace platform

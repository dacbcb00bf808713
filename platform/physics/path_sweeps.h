#pragma once
// PathSweeps: a collider that moved farther than its own smallest half-extent during the step is
// swept from its previous placement to its new one, and every trigger (or, for a trigger, every
// collider) it passed is noted as touching, unless the pair already touched or their layers do not
// collide. A sphere is swept
// exactly against the cores of the colliders whose bounds its path overlaps; other shapes go
// through Bullet's convex sweep. Internal to platform/physics.

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider_entries.h"
#include "platform/physics/contact_pairs.h"
#include "platform/physics/layer_matrix.h"

#include <vector>

namespace platform {

class PathSweeps {
 public:
  PathSweeps(BulletBridge& bullet, ColliderEntries& entries, ContactPairs& pairs,
             const LayerMatrix& layers)
      : bullet_(bullet), entries_(entries), pairs_(pairs), layers_(layers) {}
  PathSweeps(const PathSweeps&) = delete;
  PathSweeps& operator=(const PathSweeps&) = delete;

  // Marks every collider, bodies' too, that moved far since the last detection as sweeping.
  void MarkMovers();
  // Sweeps the colliders marked as sweeping, but for those the pair pass swept when
  // `sweptInPairs`.
  void Sweep(bool sweptInPairs);

 private:
  void SweepSphere(ColliderEntry& self, Vec3 from, Vec3 to);

  BulletBridge& bullet_;
  ColliderEntries& entries_;
  ContactPairs& pairs_;
  const LayerMatrix& layers_;
  std::vector<ColliderEntry*> candidates_;  // of one sweep, kept for its capacity
};

}  // namespace platform

#pragma once
// BoxPairs: pairs of kinematic boxes, which have no exact core distance, tested with Bullet's own
// algorithm. Each pair that overlapped at the last step keeps its algorithm, and so its contact
// points, from step to step. Internal to platform/physics.

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/contact_pairs.h"

#include <cstdint>
#include <unordered_map>

namespace platform {

class BoxPairs {
 public:
  BoxPairs(BulletBridge& bullet, ContactPairs& pairs) : bullet_(bullet), pairs_(pairs) {}
  ~BoxPairs() { Clear(); }
  BoxPairs(const BoxPairs&) = delete;
  BoxPairs& operator=(const BoxPairs&) = delete;

  // Tests two kinematic boxes during step `step`, noting them as touching when they do; returns
  // whether they touch.
  bool Test(const ColliderEntry& a, const ColliderEntry& b, uint64_t step);
  // Lets go of the pairs not tested during `step`: their bounds no longer overlap.
  void DropUntested(uint64_t step);
  // Frees the pairs of the entry, whose Bullet object is going.
  void Drop(const ColliderEntry& entry);
  void Clear();

 private:
  struct Pair {
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    btCollisionAlgorithm* algorithm = nullptr;
    uint64_t step = 0;
  };

  BulletBridge& bullet_;
  ContactPairs& pairs_;
  // By the pair's creation-order key.
  std::unordered_map<uint64_t, Pair> byKey_;
  btManifoldArray manifolds_;  // of one pair, kept for its capacity
};

}  // namespace platform

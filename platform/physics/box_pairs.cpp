/*
 * Tests two boxes with a Bullet algorithm cached per pair, so that contact points carry over from
 * one step to the next. Test stamps the pair's record with the step number; DropUntested, run
 * after that step's tests, frees the records with another stamp. Drop has to run while the entry
 * still holds its old object and shape, because it finds records by the object's address.
 */
#include "platform/physics/box_pairs.h"

#include "platform/physics/manifold_touches.h"

namespace platform {

bool BoxPairs::Test(const ColliderEntry& a, const ColliderEntry& b, uint64_t step) {
  // Ordering by sequence gives one key whichever way round the pair arrives: sequences 7 and 3 put
  // 3 in the high half and 7 in the low.
  const ColliderEntry& first = a.collider->Sequence() < b.collider->Sequence() ? a : b;
  const ColliderEntry& second = &first == &a ? b : a;
  const btCollisionObject& objectA = *first.object;
  const btCollisionObject& objectB = *second.object;
  const btCollisionObjectWrapper wrapperA(nullptr, objectA.getCollisionShape(), &objectA,
                                          objectA.getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper wrapperB(nullptr, objectB.getCollisionShape(), &objectB,
                                          objectB.getWorldTransform(), -1, -1);
  const uint64_t key =
      uint64_t(first.collider->Sequence()) << 32 | uint64_t(second.collider->Sequence());
  Pair& record = byKey_[key];
  record.step = step;
  // An algorithm may hold contact points for the objects it was made with, so it is not reused for
  // others.
  if (record.algorithm && (record.a != &objectA || record.b != &objectB)) {
    bullet_.FreeAlgorithm(record.algorithm);
    record.algorithm = nullptr;
  }
  if (!record.algorithm) {
    record.algorithm = bullet_.dispatcher.findAlgorithm(&wrapperA, &wrapperB, nullptr,
                                                        BT_CONTACT_POINT_ALGORITHMS);
    record.a = &objectA;
    record.b = &objectB;
  }
  if (!record.algorithm) return false;
  btManifoldResult result(&wrapperA, &wrapperB);
  record.algorithm->processCollision(&wrapperA, &wrapperB, bullet_.world.getDispatchInfo(),
                                     &result);
  // getAllContactManifolds appends, so the last pair's manifolds are cleared first.
  manifolds_.resize(0);
  record.algorithm->getAllContactManifolds(manifolds_);
  bool touching = false;
  for (int i = 0; i < manifolds_.size(); ++i)
    touching = TouchIfManifoldTouches(*manifolds_[i], pairs_) || touching;
  return touching;
}

void BoxPairs::DropUntested(uint64_t step) {
  for (auto it = byKey_.begin(); it != byKey_.end();) {
    if (it->second.step == step) {
      ++it;
      continue;
    }
    bullet_.FreeAlgorithm(it->second.algorithm);
    it = byKey_.erase(it);
  }
}

void BoxPairs::Drop(const ColliderEntry& entry) {
  if (byKey_.empty() || entry.shape.kind != ColliderShape::Kind::kBox) return;
  const btCollisionObject* object = entry.object.get();
  for (auto it = byKey_.begin(); it != byKey_.end();) {
    if (it->second.a != object && it->second.b != object) {
      ++it;
      continue;
    }
    bullet_.FreeAlgorithm(it->second.algorithm);
    it = byKey_.erase(it);
  }
}

void BoxPairs::Clear() {
  for (auto& [key, pair] : byKey_)
    bullet_.FreeAlgorithm(pair.algorithm);
  byKey_.clear();
}

}  // namespace platform

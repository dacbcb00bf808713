#pragma once
// ColliderEntries: the entries of the colliders in the world, in a list whose order is the order
// the step visits them, and the spares: entries of colliders out of the world, kept with their
// Bullet objects for their return, so that pooled objects going in and out of the world allocate
// nothing (a spare's kinematic object stays in Bullet's world, disabled). Each step begins by
// placing the entries where their objects are. Internal to platform/physics.

#include "platform/physics/box_pairs.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider_entry.h"

#include <memory>
#include <vector>

namespace platform {

class ColliderEntries {
 public:
  using List = std::vector<std::unique_ptr<ColliderEntry>>;

  ColliderEntries(BulletBridge& bullet, BoxPairs& boxPairs)
      : bullet_(bullet), boxPairs_(boxPairs) {}
  ColliderEntries(const ColliderEntries&) = delete;
  ColliderEntries& operator=(const ColliderEntries&) = delete;

  // The entry of a collider joining the world: its spare if it has one, else a new one.
  ColliderEntry& Create(Collider& collider);
  // Takes the entry out of the world and keeps it as its collider's spare.
  void Destroy(ColliderEntry& entry);
  // Drops the collider's spare; the collider is being destroyed.
  void Forget(Collider& collider);
  // (Re)creates the entry's Bullet object; see BulletBridge::Rebuild.
  void Rebuild(ColliderEntry& entry, const ScaledShape& shape, btTransform transform);
  // Takes every entry's object out of Bullet's world, which is going.
  void RemoveAll();

  // Puts kinematic colliders where their objects are and their shapes as their fields and
  // scale say; moves a body whose object code moved.
  void Sync();
  // The broadphase is refreshing the bounds itself.
  void ForgetGivenBounds();
  // After detection: each entry's placement is the start of its next sweep.
  void EndStep();

  const List& All() const { return entries_; }
  size_t Size() const { return entries_.size(); }
  ColliderEntry& operator[](size_t index) const { return *entries_[index]; }

 private:
  // Moves an owned entry from one list to the other, keeping both lists' indices.
  static void MoveEntry(List& from, List& to, size_t index);

  BulletBridge& bullet_;
  BoxPairs& boxPairs_;
  List entries_;
  List spares_;
};

}  // namespace platform

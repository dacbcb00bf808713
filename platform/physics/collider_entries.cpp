/*
 * Keeps collider entries in two lists, those in the world and the spares, whose colliders have
 * left but may return. Sync brings Bullet's objects in line with the scene before a step,
 * rebuilding those whose shape or trigger flag changed, and EndStep closes the step. An entry
 * stores its own place in its list, which makes removal a swap with the last, so a list's order is
 * not kept. Entries stay at one address while they change lists, as Bullet objects and colliders
 * point at them.
 */
#include "platform/physics/collider_entries.h"

#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

ScaledShape ScaleShape(const Collider& collider, Vec3 lossyScale) {
  const ColliderShape local = collider.Shape();
  const Vec3 scale = glm::abs(lossyScale);
  ScaledShape shape;
  shape.kind = local.kind;
  // The offset takes the signed scale, so a mirrored object mirrors it: a centre of 1 at scale -2
  // gives -2, while the extents use 2.
  shape.offset = collider.centre * lossyScale;
  switch (local.kind) {
    case ColliderShape::Kind::kBox:
      for (int axis = 0; axis < 3; ++axis) {
        shape.extents[axis] = AtLeast(std::abs(local.size[axis]) * scale[axis] * 0.5f, kMinExtent);
      }
      break;
    case ColliderShape::Kind::kSphere:
      shape.extents.x =
          AtLeast(std::abs(local.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
      break;
    case ColliderShape::Kind::kCapsule: {
      const float radius = AtLeast(std::abs(local.radius) * std::max(scale.x, scale.z), kMinExtent);
      shape.extents.x = radius;
      // The cylinder between the caps: height 2, radius 0.5 and scale (1, 3, 2) give a radius of 1
      // and a length of 6 - 2 = 4. A height below the two caps gives 0.
      shape.extents.y = AtLeast(std::abs(local.height) * scale.y - 2.0f * radius, 0.0f);
      break;
    }
  }
  return shape;
}

}  // namespace

void ColliderEntries::MoveEntry(List& from, List& to, size_t index) {
  std::swap(from[index], from.back());
  // The former last entry now sits here; if the entry being moved was itself the last, its index
  // is set again after the push.
  from[index]->index = index;
  to.push_back(std::move(from.back()));
  from.pop_back();
  to.back()->index = to.size() - 1;
}

ColliderEntry& ColliderEntries::Create(Collider& collider) {
  ColliderEntry* spare = collider.spare_;
  collider.spare_ = nullptr;
  if (spare) {
    MoveEntry(spares_, entries_, spare->index);
  } else {
    entries_.push_back(std::make_unique<ColliderEntry>());
    entries_.back()->index = entries_.size() - 1;
  }
  ColliderEntry& entry = *entries_.back();
  entry.collider = &collider;
  entry.inWorld = true;
  entry.trigger = collider.isTrigger;
  entry.sweeps = false;
  entry.given = false;
  entry.placedTurned = false;
  const SceneObject& object = collider.Object();
  const ScaledShape shape = ScaleShape(collider, object.LossyScale());
  const btTransform transform = PlaceShape(object, shape);
  // A spare that had a body kept no object, and one whose shape changed meanwhile needs a new one;
  // both are rebuilt.
  if (entry.object && shape == entry.shape) {
    // The kinematic object it kept, disabled in Bullet's world, comes back into play.
    bullet_.Enable(entry, transform);
  } else {
    Rebuild(entry, shape, transform);
  }
  entry.stepStart = transform;
  return entry;
}

void ColliderEntries::Destroy(ColliderEntry& entry) {
  // Contact algorithms refer to the object, so they go before it is removed or parked.
  boxPairs_.Drop(entry);
  entry.inWorld = false;
  if (entry.body) {
    bullet_.Remove(entry);
    entry.body->bound_ = nullptr;
    entry.body = nullptr;
    entry.object.reset();  // a body's object is not kept
  } else {
    bullet_.Disable(entry);
  }
  entry.collider->spare_ = &entry;
  MoveEntry(entries_, spares_, entry.index);
}

void ColliderEntries::Forget(Collider& collider) {
  ColliderEntry* spare = collider.spare_;
  if (!spare) return;
  collider.spare_ = nullptr;
  if (spare->object) bullet_.Remove(*spare);
  const size_t index = spare->index;
  std::swap(spares_[index], spares_.back());
  spares_[index]->index = index;
  spares_.pop_back();
}

void ColliderEntries::Rebuild(ColliderEntry& entry, const ScaledShape& shape,
                              btTransform transform) {
  // The rebuilt object counts as not yet placed, so the next Sync works out its full basis again.
  entry.placedTurned = false;
  // Dropped before the rebuild replaces the object and the shape kind that Drop looks at.
  if (entry.object) boxPairs_.Drop(entry);
  bullet_.Rebuild(entry, shape, transform);
}

void ColliderEntries::RemoveAll() {
  for (auto& entry : entries_)
    bullet_.Remove(*entry);
  for (auto& spare : spares_) {
    if (spare->object) bullet_.Remove(*spare);
  }
}

void ColliderEntries::Sync() {
  for (auto& owned : entries_) {
    ColliderEntry& entry = *owned;
    const Collider& collider = *entry.collider;
    const SceneObject& object = collider.Object();
    const ScaledShape shape = ScaleShape(collider, object.LossyScale());
    btTransform transform = entry.object->getWorldTransform();
    if (btRigidBody* body = entry.Body()) {
      // Code moved the body's object: the body jumps there without sweeping the jump.
      if (object.Position() != entry.writtenPosition ||
          object.Rotation() != entry.writtenRotation) {
        transform = PlaceShape(object, shape);
        body->setWorldTransform(transform);
        body->setInterpolationWorldTransform(transform);
        // A sleeping body is not simulated and would hang where it was put.
        body->activate(true);
        entry.stepStart = transform;
        entry.writtenPosition = object.Position();
        entry.writtenRotation = object.Rotation();
      }
    } else {
      // A kinematic collider that stays put sleeps: Bullet then neither refreshes its bounds nor
      // tests it against other sleeping ones, whose pairs stay as they were.
      const Quat rotation = object.Rotation();
      // A reference to the object's own transform, so moved is settled before setWorldTransform
      // changes it.
      const btTransform& placed = entry.object->getWorldTransform();
      bool moved;
      if (entry.placedTurned && rotation == entry.placedRotation) {
        // Turned as when last placed, as most colliders stay: the basis is the one it has.
        transform.setOrigin(ToBt(object.Position() + rotation * shape.offset));
        moved = !(transform.getOrigin() == placed.getOrigin());
      } else {
        transform = PlaceShape(object, shape);
        moved = !(transform == placed);
        entry.placedRotation = rotation;
        entry.placedTurned = true;
      }
      if (moved) entry.object->setWorldTransform(transform);
      // A fresh object stays awake through its first step even if still; EndStep clears the flag.
      const int state = moved || entry.fresh ? ACTIVE_TAG : ISLAND_SLEEPING;
      if (entry.object->getActivationState() != state) entry.object->forceActivationState(state);
    }
    if (!(shape == entry.shape) || collider.isTrigger != entry.trigger) {
      // Set first, since the rebuild reads the flag from the entry.
      entry.trigger = collider.isTrigger;
      Rebuild(entry, shape, transform);
    }
  }
}

void ColliderEntries::ForgetGivenBounds() {
  for (auto& entry : entries_)
    entry->given = false;
}

// Runs after the step: the pose reached becomes the start of the next step's motion.
void ColliderEntries::EndStep() {
  for (auto& entry : entries_) {
    entry->stepStart = entry->object->getWorldTransform();
    entry->fresh = false;
  }
}

}  // namespace platform

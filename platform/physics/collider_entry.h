#pragma once
// ColliderEntry: the world's record of a collider while it is in the world (and, while it is out,
// kept for its return): its shape in world units, its Bullet shape and object, the body that
// moves it, and what the step keeps between two collision detections. Internal to
// platform/physics.

#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

class RigidBody;

// Collision groups. A kinematic solid collider's mask leaves out other kinematic solids: nothing
// is reported between them, and the static scenery never pairs with itself.
constexpr int kKinematicSolid = 1 << 0;
constexpr int kKinematicTrigger = 1 << 1;
constexpr int kBodySolid = 1 << 2;
constexpr int kBodyTrigger = 1 << 3;
constexpr int kTriggers = kKinematicTrigger | kBodyTrigger;
constexpr int kEverything = kKinematicSolid | kTriggers | kBodySolid;

// Shapes never shrink below this half-extent, so that a zero scale leaves a valid shape.
constexpr float kMinExtent = 1e-3f;
constexpr float kMinMass = 1e-3f;

// `value`, raised to `floor` when below it or not a number.
inline float AtLeast(float value, float floor) {
  return value >= floor ? value : floor;
}

// A collider's shape in world units, what its Bullet shape is built from.
struct ScaledShape {
  ColliderShape::Kind kind = ColliderShape::Kind::kBox;
  // Box: half extents. Sphere: the radius in x. Capsule: the radius in x, the distance between
  // the caps' centres in y.
  Vec3 extents{0.0f};
  Vec3 offset{0.0f};  // the collider's centre, scaled, in the object's rotated frame
  bool operator==(const ScaledShape&) const = default;

  float SmallestHalfExtent() const {
    return kind == ColliderShape::Kind::kBox ? std::min({extents.x, extents.y, extents.z})
                                             : extents.x;
  }
};

struct ColliderEntry {
  Collider* collider = nullptr;
  size_t index = 0;  // in the world's entries, or in its spares while out of the world
  // A spare's kinematic object stays in Bullet's world, disabled: it pairs with nothing and
  // queries pass it by.
  bool inWorld = false;
  ScaledShape shape;
  std::unique_ptr<btConvexShape> btShape;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody while a body moves it
  RigidBody* body = nullptr;
  bool trigger = false;
  // Placement at the last collision detection; the start of the next sweep.
  btTransform stepStart;
  // The object's placement as read back after the body's was written to it.
  Vec3 writtenPosition{0.0f};
  Quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // A kinematic collider's: the object's rotation when the collision object's basis was last made
  // from it, while `placedTurned`.
  Quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool placedTurned = false;
  float mass = 0.0f;
  bool gravity = true;
  // Built since the last collision detection: it must take part in the next one.
  bool fresh = true;
  // Moved farther than its smallest half-extent since the last step: its path is swept.
  bool sweeps = false;
  // The bounds last given to the broadphase, while they are ours (see the kinematic pair pass).
  bool given = false;
  btVector3 givenLow{0, 0, 0};
  btVector3 givenHigh{0, 0, 0};
  // Bullet's contact breaking threshold for the shape alone.
  float breakingThreshold = 0.0f;

  // Whether the pair pass sweeps it (a kinematic sphere), rather than a query of its own.
  bool SweepsInPairs() const {
    return sweeps && !body && shape.kind == ColliderShape::Kind::kSphere;
  }
  // Whether it moved farther than its smallest half-extent since the last detection.
  bool MovedFar() const {
    const float reach = shape.SmallestHalfExtent();
    return (object->getWorldTransform().getOrigin() - stepStart.getOrigin()).length2() >
           reach * reach;
  }

  int Group() const {
    if (body) return trigger ? kBodyTrigger : kBodySolid;
    return trigger ? kKinematicTrigger : kKinematicSolid;
  }
  int Mask() const { return trigger || body ? kEverything : kTriggers | kBodySolid; }
  // What a sweep of its path looks for: a solid collider only looks for triggers, as bodies'
  // contacts have their own detection.
  int SweepMask() const { return trigger ? Mask() : Mask() & kTriggers; }
  btRigidBody* Body() const { return btRigidBody::upcast(object.get()); }
};

inline ColliderEntry* EntryOf(const btCollisionObject* object) {
  return object ? static_cast<ColliderEntry*>(object->getUserPointer()) : nullptr;
}
inline ColliderEntry* EntryOf(const btBroadphaseProxy* proxy) {
  return EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Whether queries and new events may see the entry's collider.
inline bool Visible(const ColliderEntry& entry) {
  return !entry.collider->Object().Destroying();
}

// Where the collision object of a collider stands: the object's placement moved by the centre.
inline btTransform PlaceShape(const SceneObject& object, const ScaledShape& shape) {
  const Quat rotation = object.Rotation();
  return btTransform(ToBt(rotation), ToBt(object.Position() + rotation * shape.offset));
}

// Gathers the entries in the world whose bounds in the broadphase overlap a box.
struct CandidateCallback : btBroadphaseAabbCallback {
  explicit CandidateCallback(std::vector<ColliderEntry*>& found) : found(found) {}
  bool process(const btBroadphaseProxy* proxy) override {
    ColliderEntry* entry = EntryOf(proxy);
    if (entry && entry->inWorld) found.push_back(entry);
    return true;
  }
  std::vector<ColliderEntry*>& found;
};

}  // namespace platform

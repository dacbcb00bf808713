#pragma once
// Collider: the shape through which an object takes part in physics. It belongs to its object:
// it joins the scene's PhysicsWorld while it is enabled on an active object and leaves it when it
// is disabled, its object is deactivated or destroyed. The first collider of an object with a
// RigidBody moves with the body; every other collider is kinematic and follows its object.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

#include <cstdint>

namespace platform {

class BodyBinding;
class ColliderEntries;
class PhysicsWorld;
struct ColliderEntry;

// A collider's shape in its object's local space, before the object's scale is applied.
struct ColliderShape {
  enum class Kind { kBox, kSphere, kCapsule };
  Kind kind = Kind::kBox;
  Vec3 size{1.0f};      // box: edge lengths
  float radius = 0.5f;  // sphere and capsule
  float height = 2.0f;  // capsule: end to end along local y, caps included
};

class Collider : public Behaviour {
 public:
  // A trigger reports enter and leave events and lets everything pass through it.
  bool isTrigger = false;
  // Offset of the shape from the object's origin, in local space (scaled with the object).
  Vec3 centre{0.0f};

  // The shape's local dimensions; read at every physics step, so fields may change at any time.
  virtual ColliderShape Shape() const = 0;

  // Whether the collider takes part in the world now: enabled, on an active, living object.
  bool InWorld() const { return entry_ != nullptr; }
  // Creation order among the scene's colliders; queries and events are ordered by it.
  uint32_t Sequence() const { return sequence_; }

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnEnabledChange(bool enabled) override;
  void OnDestroy() override;

 private:
  void Join();
  void Leave();

  PhysicsWorld* world_ = nullptr;
  ColliderEntry* entry_ = nullptr;
  ColliderEntry* spare_ = nullptr;  // kept by the world while out of it
  uint32_t sequence_ = 0;
  friend class BodyBinding;
  friend class ColliderEntries;
  friend class PhysicsWorld;
};

}  // namespace platform

#pragma once
// RigidBody: makes its object's first collider move under gravity, forces and contacts; the body
// writes its placement back to the object after every physics step. Without a collider on its
// object the body waits for one. An object without a RigidBody is kinematic.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace platform {

class BodyBinding;
class ColliderEntries;
class PhysicsWorld;
struct ColliderEntry;

class RigidBody : public Behaviour {
 public:
  // Kilograms; values below 0.001 count as 0.001.
  float mass = 1.0f;
  bool useGravity = true;

  // Units per second, as of the last physics step or the last SetVelocity.
  Vec3 Velocity() const { return velocity_; }
  void SetVelocity(Vec3 velocity);
  // Radians per second about the world axes, as of the last physics step.
  Vec3 AngularVelocity() const { return angularVelocity_; }
  // A force (newtons) on the centre of mass during the next physics step that moves the body
  // only; forces added before that step add up.
  void AddForce(Vec3 force);
  // A torque (newton metres, world axes), applied like AddForce.
  void AddTorque(Vec3 torque);

  // Whether the body moves a collider now.
  bool Simulated() const { return bound_ != nullptr; }

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnEnabledChange(bool enabled) override;
  void OnDestroy() override;

 private:
  void Join();
  void Leave();

  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  Vec3 force_{0.0f};
  Vec3 torque_{0.0f};
  bool velocityChanged_ = false;
  bool inWorld_ = false;
  PhysicsWorld* world_ = nullptr;
  ColliderEntry* bound_ = nullptr;
  friend class BodyBinding;
  friend class ColliderEntries;
};

}  // namespace platform

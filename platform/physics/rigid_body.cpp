/*
 * Turns the object's lifecycle callbacks into joining and leaving the physics world, and stores
 * velocity, force and torque until a step takes them. The world is looked up in OnCreate; before
 * that Join does nothing.
 */
#include "platform/physics/rigid_body.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

namespace platform {

void RigidBody::SetVelocity(Vec3 velocity) {
  velocity_ = velocity;
  velocityChanged_ = true;
}

void RigidBody::AddForce(Vec3 force) {
  force_ += force;
}

void RigidBody::AddTorque(Vec3 torque) {
  torque_ += torque;
}

void RigidBody::OnCreate() {
  world_ = &GetScene().System<PhysicsWorld>();
  Join();
}

void RigidBody::OnActivate() {
  Join();
}

void RigidBody::OnDeactivate() {
  Leave();
}

void RigidBody::OnEnabledChange(bool enabled) {
  if (enabled) {
    Join();
  } else {
    Leave();
  }
}

void RigidBody::OnDestroy() {
  Leave();
}

// Activation and enabling may come in either order: a call made too early returns here, and the
// one that completes the conditions adds the body.
void RigidBody::Join() {
  const SceneObject& object = Object();
  if (inWorld_ || !world_ || !Enabled() || !object.ActiveInHierarchy() || object.Destroying()) {
    return;
  }
  world_->Add(*this);
}

void RigidBody::Leave() {
  if (inWorld_) world_->Remove(*this);
}

KELVARRA_REGISTER_TYPE(RigidBody) {
  t.Field("mass", &RigidBody::mass);
  t.Field("useGravity", &RigidBody::useGravity);
}

}  // namespace platform

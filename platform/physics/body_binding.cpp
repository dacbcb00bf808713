/*
 * Links rigid body components to collider entries and carries their state to Bullet and back
 * around each step. A link is held at both ends, in the body and in the entry, and the two are set
 * and cleared together. The step runs in the order Bind, ApplyInputs, Simulate, WriteBack: inputs
 * need a link, and forces must last through the substeps before they are cleared. Bodies without a
 * link are passed over.
 */
#include "platform/physics/body_binding.h"

#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kSubstepSeconds = 1.0f / 60.0f;
constexpr int kMaxSubsteps = 8;

}  // namespace

void BodyBinding::Add(RigidBody& body) {
  bodies_.push_back(&body);
  body.inWorld_ = true;
}

void BodyBinding::Remove(RigidBody& body) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
  body.inWorld_ = false;
  Unbind(body);
}

void BodyBinding::Unbind(RigidBody& body) {
  ColliderEntry* entry = body.bound_;
  if (!entry) return;
  body.bound_ = nullptr;
  entry->body = nullptr;
  // The collider stays where Bullet has it now, with both ends of the link already cut.
  entries_.Rebuild(*entry, entry->shape, entry->object->getWorldTransform());
}

void BodyBinding::Bind() {
  for (RigidBody* body : bodies_) {
    ColliderEntry* wanted = nullptr;
    for (const auto& component : body->Object().Components()) {
      const auto* collider = dynamic_cast<const Collider*>(component.get());
      if (collider && collider->entry_) {
        wanted = collider->entry_;
        break;
      }
    }
    // A second body on the same object waits until the first one lets go.
    if (wanted && wanted->body && wanted->body != body) wanted = nullptr;
    // An unchanged link is kept, which spares a rebuild on every call.
    if (wanted == body->bound_) continue;
    // Has to precede the new link, since it clears whatever the body is bound to.
    Unbind(*body);
    if (!wanted) continue;
    body->bound_ = wanted;
    wanted->body = body;
    const SceneObject& object = body->Object();
    wanted->writtenPosition = object.Position();
    wanted->writtenRotation = object.Rotation();
    entries_.Rebuild(*wanted, wanted->shape, PlaceShape(object, wanted->shape));
  }
}

bool BodyBinding::AnyBound() const {
  return std::any_of(bodies_.begin(), bodies_.end(),
                     [](const RigidBody* body) { return body->bound_ != nullptr; });
}

void BodyBinding::ApplyInputs() {
  for (RigidBody* component : bodies_) {
    ColliderEntry* entry = component->bound_;
    if (!entry) continue;
    btRigidBody& body = *entry->Body();
    const float mass = AtLeast(component->mass, kMinMass);
    // Compares the mass after the lower limit is applied, so a component mass below it is sent
    // once and not at every step.
    if (mass != entry->mass) {
      btVector3 inertia(0, 0, 0);
      entry->btShape->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
      entry->mass = mass;
    }
    if (component->useGravity != entry->gravity) {
      entry->gravity = component->useGravity;
      const int flags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
      // The flag keeps Bullet from giving the world's gravity to a body that has opted out.
      body.setFlags(entry->gravity ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(entry->gravity ? bullet_.world.getGravity() : btVector3(0, 0, 0));
      body.activate(true);
    }
    // Sent only when code has set it; otherwise the velocity read back from Bullet would be sent
    // again and keep the body awake.
    if (component->velocityChanged_) {
      component->velocityChanged_ = false;
      body.setLinearVelocity(ToBt(component->velocity_));
      body.activate(true);
    }
    // A resting body sleeps and would ignore the push.
    if (component->force_ != Vec3(0.0f) || component->torque_ != Vec3(0.0f)) body.activate(true);
  }
}

void BodyBinding::Simulate(float dt) {
  // The small subtraction keeps rounding from adding a substep when dt is a whole multiple of
  // 1/60. A dt of 0.02 gives 2 substeps of 0.01 s; 0.2 would need 12, is held to 8 and runs them
  // at 0.025 s, so no time is lost.
  const int substeps =
      std::clamp(static_cast<int>(std::ceil(dt / kSubstepSeconds - 1e-3f)), 1, kMaxSubsteps);
  const float substep = dt / static_cast<float>(substeps);
  for (int i = 0; i < substeps; ++i) {
    // Bullet clears forces after every call, so the step's forces are applied in each substep.
    for (RigidBody* component : bodies_) {
      if (!component->bound_) continue;
      btRigidBody& body = *component->bound_->Body();
      if (component->force_ != Vec3(0.0f)) body.applyCentralForce(ToBt(component->force_));
      if (component->torque_ != Vec3(0.0f)) body.applyTorque(ToBt(component->torque_));
    }
    // With 0 as the maximum, Bullet advances by exactly this time instead of cutting it into fixed
    // steps of its own.
    bullet_.world.stepSimulation(substep, 0);
  }
}

void BodyBinding::WriteBack() {
  for (RigidBody* component : bodies_) {
    ColliderEntry* entry = component->bound_;
    if (!entry) continue;
    // Forces last for one step; those on an unbound body stay until it has been through a step.
    component->force_ = Vec3(0.0f);
    component->torque_ = Vec3(0.0f);
    const btRigidBody& body = *entry->Body();
    const btTransform& transform = body.getWorldTransform();
    const Quat rotation = FromBt(transform.getRotation());
    SceneObject& object = component->Object();
    object.SetRotation(rotation);
    // Bullet's origin is the shape's center, so the turned offset is taken off: unrotated, with
    // offset y = 1 and the body at y = 5, the object goes to y = 4.
    object.SetPosition(FromBt(transform.getOrigin()) - rotation * entry->shape.offset);
    // Read back from the object, so the record includes the rounding of the trip through the
    // parent's space.
    entry->writtenPosition = object.Position();
    entry->writtenRotation = object.Rotation();
    component->velocity_ = FromBt(body.getLinearVelocity());
    component->angularVelocity_ = FromBt(body.getAngularVelocity());
  }
}

void BodyBinding::SetGravity(Vec3 gravity) {
  bullet_.world.setGravity(ToBt(gravity));
  // Bullet's world setter passes over sleeping bodies, so each body under gravity is given the new
  // value and woken here.
  for (RigidBody* component : bodies_) {
    if (component->bound_ && component->bound_->gravity) {
      component->bound_->Body()->setGravity(ToBt(gravity));
      component->bound_->Body()->activate(true);
    }
  }
}

}  // namespace platform

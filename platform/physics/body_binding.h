#pragma once
// BodyBinding: the rigid bodies in the world and the collider each one moves. A body takes the
// first collider of its object that is in the world; its inputs (mass, gravity, velocity, forces)
// go to Bullet before the step, and its placement and velocities come back after. Internal to
// platform/physics.

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider_entries.h"

#include <vector>

namespace platform {

class BodyBinding {
 public:
  BodyBinding(BulletBridge& bullet, ColliderEntries& entries)
      : bullet_(bullet), entries_(entries) {}
  BodyBinding(const BodyBinding&) = delete;
  BodyBinding& operator=(const BodyBinding&) = delete;

  void Add(RigidBody& body);
  void Remove(RigidBody& body);

  // Binds each body to its object's first collider in the world, rebinding those that changed.
  void Bind();
  // Whether any body moves a collider now.
  bool AnyBound() const;
  // Gives Bullet each body's mass, gravity flag and a velocity set by code since the last step.
  void ApplyInputs();
  // Moves the bodies by `dt` in substeps of at most 1/60 s; Bullet calls back after each.
  void Simulate(float dt);
  // Gives each body's object its body's placement and velocities, and clears the forces.
  void WriteBack();
  void SetGravity(Vec3 gravity);

 private:
  void Unbind(RigidBody& body);

  BulletBridge& bullet_;
  ColliderEntries& entries_;
  std::vector<RigidBody*> bodies_;
};

}  // namespace platform

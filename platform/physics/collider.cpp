/*
 * Maps lifecycle events to joining and leaving the physics world; entry_ guards both, so that a
 * repeated event changes nothing.
 */
#include "platform/physics/collider.h"

#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

namespace platform {

void Collider::OnCreate() {
  world_ = &GetScene().System<PhysicsWorld>();
  sequence_ = world_->NextSequence();
  Join();
}

void Collider::OnActivate() {
  Join();
}

void Collider::OnDeactivate() {
  Leave();
}

void Collider::OnEnabledChange(bool enabled) {
  if (enabled) {
    Join();
  } else {
    Leave();
  }
}

void Collider::OnDestroy() {
  // Leaving comes first: ColliderEntries::Forget discards only an entry that has already become a
  // spare.
  Leave();
  if (world_) world_->Forget(*this);
}

void Collider::Join() {
  const SceneObject& object = Object();
  if (entry_ || !world_ || !Enabled() || !object.ActiveInHierarchy() || object.Destroying()) return;
  world_->Add(*this);
}

void Collider::Leave() {
  if (entry_) world_->Remove(*this);
}

}  // namespace platform

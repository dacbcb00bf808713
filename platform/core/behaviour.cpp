/*
 * Gives a component access to its scene, engine and clock through its owning object, which is null
 * during construction, so constructors must not use them.
 */
#include "platform/core/behaviour.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

Scene& Behaviour::GetScene() const {
  return object_->GetScene();
}

Engine& Behaviour::GetEngine() const {
  return object_->GetScene().GetEngine();
}

float Behaviour::DeltaTime() const {
  return GetEngine().GetClock().DeltaTime();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A component first enabled after its creation queues its start here, before the change hook
  // runs. Before creation, only the flag changes.
  if (enabled && created_ && !started_) GetScene().QueueStart(*this);
  if (created_) OnEnabledChange(enabled);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  Scene& scene = GetScene();
  return scene.Routines().Start(this, std::move(routine),
                                scene.GetEngine().GetClock().FrameCount());
}

}  // namespace platform

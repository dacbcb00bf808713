#pragma once
// Behaviour: the base of every component, engine or game. The scene calls its lifecycle hooks.

#include "platform/core/ref.h"
#include "platform/core/routine.h"

#include <cstdint>

namespace platform {

class Collider;
class Engine;
class Scene;
class SceneObject;

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  SceneObject& Object() const { return *object_; }
  Scene& GetScene() const;
  Engine& GetEngine() const;
  // Scaled seconds of the current frame.
  float DeltaTime() const;

  // The first component of type T on this component's object.
  template <class T>
  T* Get() const;

  // A disabled behaviour neither starts nor runs its every-frame hooks.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Started() const { return started_; }

  // Lower values start first within a start pass; 0 by default.
  virtual int StartPriority() const { return 0; }

  // Runs `routine` on behalf of this behaviour; its first step runs before this returns.
  RoutineHandle StartRoutine(Routine routine);

  // Lifecycle hooks, in the order a frame calls them where they share a frame.
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void OnEnabledChange(bool /*enabled*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerLeave(Collider& /*other*/) {}
  virtual void OnCollision(Collider& /*other*/) {}
  virtual void OnDestroy() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppQuit() {}

 private:
  SceneObject* object_ = nullptr;
  uint64_t sequence_ = 0;  // creation order within the scene
  int startPriority_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  friend class Scene;
  friend class SceneObject;
};

}  // namespace platform

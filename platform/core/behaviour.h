#pragma once
// Behaviour: the base of every component, engine or game. The scene calls its lifecycle hooks.

#include "platform/core/callback.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/signal_list.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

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

  // Calls `handler` at every Invoke of `list` until this behaviour is destroyed (right after its
  // OnDestroy), the way its routines end with it. The list may go first.
  template <class... Args>
  void Listen(Listenable<Args...> list,
              std::type_identity_t<typename Listenable<Args...>::Handler> handler) {
    subscriptions_.push_back(list.Subscribe(std::move(handler)));
  }
  // A list this behaviour's own code can reach: listened to through its view.
  template <class... Args>
  void Listen(Callback<Args...>& list,
              std::type_identity_t<typename Callback<Args...>::Handler> handler) {
    Listen(list.View(), std::move(handler));
  }
  void Listen(SignalList& list, std::function<void()> handler) {
    subscriptions_.push_back(list.AddListener(std::move(handler)));
  }

  // Lifecycle hooks, in the order a frame calls them where they share a frame.
  virtual void OnCreate() {}
  virtual void OnStart() {}

 private:
  // The every-frame hooks, for a class to override where it uses them. The scene calls a
  // component's hook each frame until a call reaches the version here, which marks the hook
  // unused, so that frames spend nothing on components without it. Private, so that no override
  // can call these and mark its own hook unused; an override may be public.
  virtual void OnFrame() { frameHookUnused_ = true; }
  virtual void OnLateFrame() { lateHookUnused_ = true; }

 public:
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
  // Ends every Listen of this behaviour; the scene calls it right after OnDestroy.
  void EndSubscriptions() { subscriptions_.clear(); }

  SceneObject* object_ = nullptr;
  std::vector<Subscription> subscriptions_;
  uint64_t sequence_ = 0;  // creation order within the scene
  int startPriority_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool frameHookUnused_ = false;
  bool lateHookUnused_ = false;
  friend class Scene;
  friend class SceneObject;
};

}  // namespace platform

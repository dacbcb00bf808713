#pragma once
// Scene: owns its objects, and the handle table behind every Ref to them, and runs their
// lifecycle, frame by frame.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class Engine;

// A per-scene subsystem (physics, render settings) created on first use and stepped by the frame.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Frame step 5: physics and contact events.
  virtual void PhysicsStep(float /*scaledDeltaSeconds*/) {}
  // Frame step 6, after the components' late hooks.
  virtual void LateStep(float /*scaledDeltaSeconds*/) {}
};

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  Engine& GetEngine() const { return *engine_; }

  // A new empty object under `parent` (nullptr: the top level).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

  // Builds the template's tree; the creation hooks of the whole tree run before this returns, and
  // their start hooks before the objects' first frame. The root takes the world position and
  // rotation given, then moves under `parent` keeping that world placement.
  SceneObject& Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Quat rotation,
                           SceneObject* parent = nullptr);
  // As above, at the placement the template itself gives, under `parent` (kept local).
  SceneObject& Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr);

  // Destroys the object with its children at the end of the frame, or once `delaySeconds` of
  // scaled time have passed. From this call on the object no longer counts among its parent's
  // children nor in Find; Refs to it turn to none when the destruction takes effect.
  void Destroy(SceneObject& object, float delaySeconds = 0.0f);

  // The first / every component of type T on active objects, in creation order, skipping objects
  // marked for destruction.
  template <class T>
  T* Find(bool includeInactive = false) const {
    for (Behaviour* component : components_) {
      if (!Counts(*component, includeInactive)) continue;
      if (auto* found = dynamic_cast<T*>(component)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> found;
    for (Behaviour* component : components_) {
      if (!Counts(*component, includeInactive)) continue;
      if (auto* match = dynamic_cast<T*>(component)) found.push_back(match);
    }
    return found;
  }
  // The object at a path of names from the top level ("Board/Platform3"), or nullptr.
  SceneObject* FindObject(std::string_view path) const;

  // Top-level objects in order, and every object in creation order; both skip objects marked
  // for destruction.
  std::vector<SceneObject*> RootObjects() const;
  std::vector<SceneObject*> Objects() const;

  // A subsystem of this scene, made on first use.
  template <class S>
  S& System() {
    for (auto& [type, system] : systems_) {
      if (type == std::type_index(typeid(S))) return static_cast<S&>(*system);
    }
    systems_.emplace_back(std::type_index(typeid(S)), std::make_unique<S>(*this));
    return static_cast<S&>(*systems_.back().second);
  }
  template <class S>
  S* FindSystem() const {
    for (auto& [type, system] : systems_) {
      if (type == std::type_index(typeid(S))) return static_cast<S*>(system.get());
    }
    return nullptr;
  }

  RoutineScheduler& Routines() { return routines_; }
  // The table behind the Refs to this scene's objects.
  const ObjectTable& Handles() const { return handles_; }

  void BeginCreationBatch() { ++batchDepth_; }
  // Closes a batch; the outermost one runs the held-back creation hooks, or drops them when
  // `runHooks` is false (a scene whose loading failed and will be discarded).
  void EndCreationBatch(bool runHooks);
  // True while the scene is being torn down; contact events are not delivered then.
  bool TearingDown() const { return tearingDown_; }

  // Creation hooks are held back while a batch is open and run, in creation order, when the
  // outermost batch closes. Scene loading and instantiation open one.
  class CreationBatch {
   public:
    explicit CreationBatch(Scene& scene) : scene_(scene) { scene_.BeginCreationBatch(); }
    ~CreationBatch() { scene_.EndCreationBatch(true); }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    Scene& scene_;
  };

  // The frame steps, called by Engine::Step in this order.
  void RunStarts();
  void RunFrameHooks();
  void RunRoutines();
  void RunPhysics();
  void RunLate();
  void ApplyDestructions();

  // Application hooks for every created component.
  void SendAppPause(bool paused);
  void SendAppQuit();

 private:
  // Calls `hook` on every started, enabled component of an active, living object in `visited`,
  // then leaves out of `visited` the components the hook's call marked `unused`.
  void RunEveryFrame(std::vector<Behaviour*>& visited, void (Behaviour::*hook)(),
                     bool Behaviour::*unused);
  friend class SceneObject;
  friend class Behaviour;

  bool Counts(const Behaviour& component, bool includeInactive) const {
    const SceneObject& object = *component.object_;
    return component.created_ && !object.destroying_ &&
           (includeInactive || object.activeInHierarchy_);
  }
  void Register(Behaviour& component);
  void RunCreate(Behaviour& component);
  void QueueStart(Behaviour& component);
  void MarkDestroying(SceneObject& object);
  void DestroyNow(SceneObject& object);

  Engine* engine_;
  std::string name_;
  // The handle table outlives everything else of the scene, so that Refs read during its
  // teardown resolve.
  ObjectTable handles_;
  // Systems outlive the objects: they are destroyed after them.
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
  std::vector<SceneObject*> roots_;
  std::vector<Behaviour*> components_;  // creation order
  // The components whose OnFrame / OnLateFrame is still called, in creation order: every one at
  // first, less those whose class turned out not to override it.
  std::vector<Behaviour*> frameHooked_;
  std::vector<Behaviour*> lateHooked_;
  RoutineScheduler routines_;

  uint64_t nextSequence_ = 1;
  int batchDepth_ = 0;
  std::vector<Behaviour*> pendingCreate_;
  // Orders the start queue's heap so that its top is the component to start first: the lowest
  // priority, then the earliest created.
  struct StartsLater {
    bool operator()(const Behaviour* a, const Behaviour* b) const {
      return a->startPriority_ != b->startPriority_ ? a->startPriority_ > b->startPriority_
                                                    : a->sequence_ > b->sequence_;
    }
  };
  // A heap, whose storage serves one frame after another.
  std::vector<Behaviour*> startQueue_;

  struct DelayedDestroy {
    Ref<SceneObject> object;
    SecondsCountdown countdown;
    uint64_t frame;
  };
  std::vector<DelayedDestroy> delayed_;
  bool anyDestroying_ = false;
  bool tearingDown_ = false;
};

}  // namespace platform

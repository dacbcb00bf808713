/*
 * Owns a scene's objects and takes their components through creation, start, per-frame hooks and
 * destruction. `objects_` holds the objects, while the other lists point into them. Creation hooks
 * run at once or when the outermost batch ends, and start hooks wait in a priority heap for
 * RunStarts. Destroy only marks objects or sets a delay; ApplyDestructions later runs the
 * destruction hooks and clears the lists before freeing anything, so pointers stay valid during
 * the passes in between.
 */
#include "platform/core/scene.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>

namespace platform {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() {
  tearingDown_ = true;
  pendingCreate_.clear();
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* component = components_[i];
    // OnDestroy pairs with OnCreate: a component whose creation hook never ran gets none, though
    // its subscriptions still end.
    if (component->created_) component->OnDestroy();
    component->EndSubscriptions();
  }
  startQueue_.clear();
  components_.clear();
  frameHooked_.clear();
  lateHooked_.clear();
  roots_.clear();
  delayed_.clear();
  // Members go in reverse declaration order: routines, then objects, then the systems.
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
  SceneObject& object = *objects_.back();
  object.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&object);
  // Taken from the parent so that RunCreate does not queue a start for a component under an
  // inactive one.
  object.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return object;
}

SceneObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Quat rotation,
                                SceneObject* parent) {
  // The batch spans building and placing, so OnCreate runs with the root already in position.
  // Build must return an object, as the root is used unchecked.
  CreationBatch batch(*this);
  SceneObject* root = objectTemplate.Build(*this, nullptr);
  root->SetPosition(position);
  root->SetRotation(rotation);
  if (parent) root->SetParent(parent, true);
  return *root;
}

SceneObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent) {
  CreationBatch batch(*this);
  return *objectTemplate.Build(*this, parent);
}

// Each component joins both hook lists, whether or not it needs them; RunEveryFrame drops it from
// a list once its unused flag is set.
void Scene::Register(Behaviour& component) {
  component.sequence_ = nextSequence_++;
  components_.push_back(&component);
  frameHooked_.push_back(&component);
  lateHooked_.push_back(&component);
  if (batchDepth_ > 0) {
    pendingCreate_.push_back(&component);
  } else {
    RunCreate(component);
  }
}

void Scene::RunCreate(Behaviour& component) {
  component.created_ = true;
  component.OnCreate();
  const SceneObject& object = *component.object_;
  // Checked after OnCreate, which may itself have disabled the component or deactivated or
  // destroyed its object.
  if (object.activeInHierarchy_ && component.enabled_ && !object.destroying_) {
    QueueStart(component);
  }
}

void Scene::EndCreationBatch(bool runHooks) {
  if (--batchDepth_ > 0) return;
  // Moved out before any hook runs, since OnCreate may open a batch of its own that fills and
  // empties `pendingCreate_` again.
  auto pending = std::move(pendingCreate_);
  pendingCreate_.clear();
  if (!runHooks) return;
  for (Behaviour* component : pending)
    RunCreate(*component);
}

void Scene::QueueStart(Behaviour& component) {
  if (component.startQueued_ || component.started_) return;
  // Read once and stored: a priority that changed while the component is queued would break the
  // heap's order.
  component.startPriority_ = component.StartPriority();
  component.startQueued_ = true;
  startQueue_.push_back(&component);
  std::push_heap(startQueue_.begin(), startQueue_.end(), StartsLater());
}

void Scene::RunStarts() {
  // Components created by a start hook join this same pass, in priority order.
  while (!startQueue_.empty()) {
    std::pop_heap(startQueue_.begin(), startQueue_.end(), StartsLater());
    Behaviour* component = startQueue_.back();
    startQueue_.pop_back();
    // Cleared before the checks, so that a component skipped here can be queued again.
    component->startQueued_ = false;
    const SceneObject& object = *component->object_;
    // Inactive or disabled components are queued again when they become active or enabled.
    if (component->started_ || !component->enabled_ || object.destroying_ ||
        !object.activeInHierarchy_) {
      continue;
    }
    // Set before the hook, so that QueueStart ignores the component if OnStart switches it off and
    // on.
    component->started_ = true;
    component->OnStart();
  }
}

void Scene::RunEveryFrame(std::vector<Behaviour*>& visited, void (Behaviour::*hook)(),
                          bool Behaviour::*unused) {
  // Components added during the pass wait for the next one.
  const size_t count = visited.size();
  bool anyUnused = false;
  for (size_t i = 0; i < count; ++i) {
    Behaviour* component = visited[i];
    const SceneObject& object = *component->object_;
    // Tested at each component's turn, so one that an earlier hook in this pass disabled or
    // destroyed is skipped.
    if (component->started_ && component->enabled_ && object.activeInHierarchy_ &&
        !object.destroying_) {
      (component->*hook)();
      anyUnused = anyUnused || component->*unused;
    }
  }
  if (anyUnused) {
    // Left until the loop is over, since erasing during it would shift the indices.
    std::erase_if(visited, [unused](const Behaviour* component) { return component->*unused; });
  }
}

void Scene::RunFrameHooks() {
  RunEveryFrame(frameHooked_, &Behaviour::OnFrame, &Behaviour::frameHookUnused_);
}

void Scene::RunRoutines() {
  const Clock& clock = engine_->GetClock();
  routines_.Resume(clock.DeltaTime(), clock.FrameCount());
}

void Scene::RunPhysics() {
  const float dt = engine_->GetClock().DeltaTime();
  // The size is read anew each time, so a system added during a step is stepped in this same pass.
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i].second->PhysicsStep(dt);
}

void Scene::RunLate() {
  RunEveryFrame(lateHooked_, &Behaviour::OnLateFrame, &Behaviour::lateHookUnused_);
  const float dt = engine_->GetClock().DeltaTime();
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i].second->LateStep(dt);
}

void Scene::Destroy(SceneObject& object, float delaySeconds) {
  if (object.destroying_) return;
  // A delay of zero or less marks the object at once. Several delayed calls may be pending for one
  // object; the first to run out marks it and the others are then dropped.
  if (delaySeconds > 0.0f) {
    delayed_.push_back({Ref<SceneObject>(&object), SecondsCountdown(delaySeconds),
                        engine_->GetClock().FrameCount()});
    return;
  }
  MarkDestroying(object);
}

void Scene::MarkDestroying(SceneObject& object) {
  object.destroying_ = true;
  anyDestroying_ = true;
  for (SceneObject* child : object.children_)
    MarkDestroying(*child);
}

void Scene::ApplyDestructions() {
  const Clock& clock = engine_->GetClock();
  for (auto& entry : delayed_) {
    SceneObject* object = entry.object.Get();
    if (!object || object->destroying_) continue;
    // The frame of the Destroy call is not counted: a delay of 0.5 s asked for in frame 10, with
    // steps of 0.25 s, runs out in frame 12.
    if (entry.frame < clock.FrameCount() && entry.countdown.Step(clock.DeltaTime())) {
      MarkDestroying(*object);
    }
  }
  std::erase_if(delayed_, [](const DelayedDestroy& entry) {
    return !entry.object || entry.object->destroying_;
  });
  if (!anyDestroying_) return;

  // Destruction hooks may destroy further objects; they join this same pass.
  std::vector<SceneObject*> victims;
  while (anyDestroying_) {
    // Lowered before the pass, so that a hook marking an object raises it again. The further pass
    // catches objects at indices already gone by, and `destroyed_` keeps the others from a second
    // OnDestroy.
    anyDestroying_ = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      SceneObject* object = objects_[i].get();
      if (!object->destroying_ || object->destroyed_) continue;
      object->destroyed_ = true;
      victims.push_back(object);
      // Children added under a doomed parent after its Destroy call go with it too.
      for (SceneObject* child : object->children_) {
        if (!child->destroying_) MarkDestroying(*child);
      }
      for (size_t c = 0; c < object->components_.size(); ++c) {
        Behaviour& component = *object->components_[c];
        if (component.created_) component.OnDestroy();
        component.EndSubscriptions();
        // Comes after OnDestroy, so a routine which that hook starts for this component is stopped
        // too.
        routines_.StopOwnedBy(&component);
      }
    }
  }

  bool unqueued = false;
  for (SceneObject* victim : victims) {
    // Only a victim with a surviving parent, or none, is unlinked; below a destroyed parent the
    // link goes with both.
    if (!victim->parent_ || !victim->parent_->destroyed_) victim->RemoveFromParent();
    for (auto& component : victim->components_) {
      if (component->startQueued_) {
        component->startQueued_ = false;
        unqueued = true;
      }
    }
    // Released only after the destruction hooks have run, so that those could still reach other
    // victims through their Refs.
    handles_.Release(victim->handle_);
  }
  if (unqueued) {
    std::erase_if(startQueue_, [](const Behaviour* component) { return !component->startQueued_; });
    // Erasing from the middle breaks the heap order that pop_heap relies on, so the heap is
    // rebuilt.
    std::make_heap(startQueue_.begin(), startQueue_.end(), StartsLater());
  }
  const auto destroyed = [](const Behaviour* component) { return component->object_->destroyed_; };
  // These lists must be filtered before `objects_`, because the test reads the object behind each
  // component.
  std::erase_if(components_, destroyed);
  std::erase_if(frameHooked_, destroyed);
  std::erase_if(lateHooked_, destroyed);
  std::erase_if(objects_,
                [](const std::unique_ptr<SceneObject>& object) { return object->destroyed_; });
}

// For "Ship/Engine/Fan" the root "Ship" is looked up and "Engine/Fan" is left to FindChild. The
// first live root of that name decides: if the rest is not found under it, a second root of the
// same name is not tried.
SceneObject* Scene::FindObject(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* root : roots_) {
    if (root->destroying_ || root->name_ != head) continue;
    return slash == std::string_view::npos ? root : root->FindChild(path.substr(slash + 1));
  }
  return nullptr;
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> counted;
  for (SceneObject* root : roots_) {
    // A marked root stays in `roots_` until ApplyDestructions, so it is left out here.
    if (!root->destroying_) counted.push_back(root);
  }
  return counted;
}

std::vector<SceneObject*> Scene::Objects() const {
  std::vector<SceneObject*> counted;
  for (const auto& object : objects_) {
    if (!object->destroying_) counted.push_back(object.get());
  }
  return counted;
}

void Scene::SendAppPause(bool paused) {
  // Fixed at the start, so components that a hook adds are not told of this change.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* component = components_[i];
    if (component->created_ && !component->object_->destroying_) component->OnAppPause(paused);
  }
}

void Scene::SendAppQuit() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* component = components_[i];
    if (component->created_ && !component->object_->destroying_) component->OnAppQuit();
  }
}

}  // namespace platform

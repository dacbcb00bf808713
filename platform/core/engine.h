#pragma once
// Engine: the running game. It owns the clock, the random generator, the services and the
// active scene, and steps one frame at a time; the front end owns the loop around Step.

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

// An engine-wide service (input, store, audio, analytics) with hooks at the frame's edges and
// the application's pause and quit. Hooks run in the order the services were added.
class EngineService {
 public:
  virtual ~EngineService() = default;
  // Frame step 1, before anything else of the frame.
  virtual void OnFrameBegin() {}
  // Frame step 9, after the scene load.
  virtual void OnFrameEnd() {}
  // After the scene's components have had the same hook.
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppQuit() {}
};

class Engine {
 public:
  // Fills `scene` with the named scene's content; returns an error message, or nothing on
  // success. A failed load leaves the scene to be discarded.
  using SceneLoader = std::function<std::optional<std::string>(Scene& scene)>;

  explicit Engine(uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Clock& GetClock() { return clock_; }
  const Clock& GetClock() const { return clock_; }
  Random& GetRandom() { return random_; }

  // Services, one per type.
  template <class S, class... Args>
  S& AddService(Args&&... args) {
    auto service = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *service;
    services_.emplace_back(std::type_index(typeid(S)), std::move(service));
    return ref;
  }
  // Installs `service` as the implementation found under type S (a backend behind an interface).
  template <class S>
  S& SetService(std::unique_ptr<S> service) {
    for (auto& [type, existing] : services_) {
      if (type == std::type_index(typeid(S))) {
        existing = std::move(service);
        return static_cast<S&>(*existing);
      }
    }
    S& ref = *service;
    services_.emplace_back(std::type_index(typeid(S)), std::move(service));
    return ref;
  }
  template <class S>
  S* FindService() const {
    for (auto& [type, service] : services_) {
      if (type == std::type_index(typeid(S))) return static_cast<S*>(service.get());
    }
    return nullptr;
  }
  // The service of type S; it must have been added.
  template <class S>
  S& Service() const;

  // Scenes. The loader turns a scene name into content; without one, scenes load empty.
  void SetSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
  // Replaces the active scene at once; returns the loader's error, if any (the old scene stays).
  std::optional<std::string> LoadScene(std::string_view name);
  // Asks for `name` to replace the active scene after the current frame.
  void RequestSceneLoad(std::string_view name) { requestedScene_ = std::string(name); }
  const std::optional<std::string>& RequestedScene() const { return requestedScene_; }
  Scene& ActiveScene() { return *scene_; }
  const std::string& ActiveSceneName() const { return scene_->Name(); }
  // The last scene-load error of a requested load; the old scene then stays active.
  const std::optional<std::string>& LoadError() const { return loadError_; }

  // Whether the application runs on Android; desktop and headless builds say no.
  bool RunsOnAndroid() const { return false; }

  // Runs the start hooks that frame step 2 would run, outside a frame: a front end starts its
  // first scene so, and input given before the first frame (a script's first press) finds it
  // started.
  void StartScene() { scene_->RunStarts(); }
  // One frame of `elapsedSeconds` real time, in the fixed order of the frame.
  void Step(float elapsedSeconds);
  // The application's pause hook: true when it loses focus, false when it comes back.
  void AppPause(bool paused);
  // The application's quit hook; call once before exiting.
  void AppQuit();

 private:
  Clock clock_;
  Random random_;
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services_;
  std::unique_ptr<Scene> scene_;
  SceneLoader loader_;
  std::optional<std::string> requestedScene_;
  std::optional<std::string> loadError_;
};

template <class S>
S& Engine::Service() const {
  S* service = FindService<S>();
  if (!service) {
    // A programmer error: the front end or test world did not add the service.
    std::fprintf(stderr, "Engine::Service: no service of type %s was added\n", typeid(S).name());
    std::abort();
  }
  return *service;
}

}  // namespace platform

/*
 * Runs the game frame by frame and swaps scenes. A step advances the clock first, so all hooks see
 * the new frame's time, then takes the scene through its phases between the services' begin and
 * end hooks. A requested load waits until the scene's phases are over, so no scene is replaced
 * while its own hooks run in a step.
 */
#include "platform/core/engine.h"

#include "platform/core/log.h"

namespace platform {

Engine::Engine(uint64_t seed) : random_(seed), scene_(std::make_unique<Scene>(*this, "")) {}

Engine::~Engine() {
  // Ends the scene while the services, clock and loader still exist for its destruction hooks.
  scene_.reset();
}

std::optional<std::string> Engine::LoadScene(std::string_view name) {
  auto next = std::make_unique<Scene>(*this, std::string(name));
  next->BeginCreationBatch();
  std::optional<std::string> error;
  if (loader_) error = loader_(*next);
  if (error) {
    next->EndCreationBatch(false);
    return error;
  }
  // The old scene's destruction hooks run before the new scene's creation hooks.
  scene_.reset();
  scene_ = std::move(next);
  // Runs once `scene_` is the new scene, so creation hooks that ask for the active scene get this
  // one.
  scene_->EndCreationBatch(true);
  return std::nullopt;
}

void Engine::Step(float elapsedSeconds) {
  clock_.Advance(elapsedSeconds);
  for (auto& [type, service] : services_)
    service->OnFrameBegin();
  scene_->RunStarts();
  scene_->RunFrameHooks();
  scene_->RunRoutines();
  scene_->RunPhysics();
  scene_->RunLate();
  scene_->ApplyDestructions();
  if (requestedScene_) {
    const std::string name = std::move(*requestedScene_);
    // Cleared before loading, so a request made during the load survives for the next frame.
    requestedScene_.reset();
    loadError_ = LoadScene(name);
    if (loadError_) log::Error("scene \"{}\" failed to load: {}", name, *loadError_);
  }
  for (auto& [type, service] : services_)
    service->OnFrameEnd();
}

void Engine::AppPause(bool paused) {
  scene_->SendAppPause(paused);
  for (auto& [type, service] : services_)
    service->OnAppPause(paused);
}

void Engine::AppQuit() {
  scene_->SendAppQuit();
  for (auto& [type, service] : services_)
    service->OnAppQuit();
}

}  // namespace platform

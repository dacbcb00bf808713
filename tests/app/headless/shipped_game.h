#pragma once
// The shipped game in this process, as the kelvarra executable puts it together: the main scene
// on a fresh temporary data directory and the headless runner's screen, stepped by the test.

#include "app/runtime/game_app.h"
#include "app/runtime/state_dump.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace kelvarra::test {

class ShippedGame {
 public:
  explicit ShippedGame(uint64_t seed = 1, const std::string& scene = "Kelvarra") {
    app::GameOptions options;
    options.dataDir = (dir_ / "data").string();
    options.seed = seed;
    options.scene = scene;
    auto created = app::GameApp::Create(options);
    if (auto* error = std::get_if<std::string>(&created)) {
      ADD_FAILURE() << *error;
      return;
    }
    app_ = std::move(std::get<std::unique_ptr<app::GameApp>>(created));
    Engine().Service<platform::Input>().SetScreenSize(platform::Input::kDefaultScreenSize);
  }

  bool Ok() const { return app_ != nullptr; }
  app::GameApp& App() { return *app_; }
  platform::Engine& Engine() { return app_->Engine(); }
  platform::Input& Input() { return Engine().Service<platform::Input>(); }
  platform::SceneObject* Find(const std::string& path) {
    return Engine().ActiveScene().FindObject(path);
  }
  std::string Dump() { return app::StateDump(Engine(), app_->DataDir(), app_->Content()); }
  const std::filesystem::path& DataDir() const { return app_->DataDir(); }

 private:
  TempDir dir_;
  std::unique_ptr<app::GameApp> app_;
};

}  // namespace kelvarra::test

/*
 * Puts a run of the game together in steps that depend on their order. The data directory is found
 * and locked first, then prepared, then the content library is loaded, and then the engine gets
 * its services, a scene loader and its first scene. A step that fails returns its message, and the
 * half-built app is destroyed with what it holds. The two caller hooks run in between: one on the
 * locked directory, one just before the first scene loads.
 */
#include "app/runtime/game_app.h"

#include "app/runtime/engine_services.h"
#include "game/game_types.h"
#include "platform/core/log.h"
#include "platform/platform_types.h"
#include "platform/render/render_settings.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/prefs_store.h"

namespace app {

platform::TypeRegistry GameTypes() {
  platform::TypeRegistry types;
  platform::RegisterPlatformTypes(types);
  game::RegisterGameTypes(types);
  return types;
}

std::variant<std::unique_ptr<GameApp>, std::string> GameApp::Create(const GameOptions& options) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<GameApp> app(new GameApp());

  platform::DataDirResult dataDir = platform::ResolveDataDir(options.dataDir);
  if (!dataDir.Ok()) return dataDir.error;
  app->dataDir_ = dataDir.path;
  // Before anything there is read or written: a second game would lose the first one's progress.
  app->lock_ = std::make_unique<platform::DataDirLock>(app->dataDir_);
  if (!app->lock_->Refusal().empty()) return app->lock_->Refusal();
  if (!options.dataDir) {
    platform::log::Info("data directory: {} (the default; --data-dir DIR plays elsewhere)",
                        app->dataDir_.string());
  }
  if (options.prepareDataDir) {
    if (auto error = options.prepareDataDir(app->dataDir_)) return *error;
  }

  app->content_ = std::make_unique<platform::ContentLibrary>(options.contentDir, GameTypes());
  if (const auto& error = app->content_->LoadError()) return *error;
  app->content_->SetRenderSettingsHook(
      [](platform::Scene& scene, const platform::SceneRenderSettings& settings) {
        if (settings.fog) scene.System<platform::RenderSettings>().fogColor = *settings.fog;
      });

  app->engine_ = std::make_unique<platform::Engine>(options.seed);
  platform::Engine& engine = *app->engine_;
  AddEngineServices(engine, app->dataDir_);
  if (const auto& error = engine.Service<platform::PrefsStore>().StartError()) return *error;
  engine.SetSceneLoader(app->content_->SceneLoader());

  if (options.beforeFirstScene) options.beforeFirstScene(*app);
  std::string scene = options.scene;
  if (scene.empty()) {
    const auto& settings = app->content_->Settings();
    // A bootScene that is missing or not a string falls back to kDefaultBootScene instead of
    // stopping the start.
    scene = settings.contains("bootScene") && settings["bootScene"].is_string()
                ? settings["bootScene"].get<std::string>()
                : kDefaultBootScene;
  }
  if (auto error = engine.LoadScene(scene)) return *error;
  engine.StartScene();
  return app;
}

}  // namespace app

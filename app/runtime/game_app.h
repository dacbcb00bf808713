#pragma once
// GameApp: one run of the game, put together the same way for both front ends: the data
// directory, the engine with its services, the content library and the first scene, loaded and
// started.

#include "platform/content/content_library.h"
#include "platform/core/engine.h"
#include "platform/storage/data_dir_lock.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace app {

class GameApp;

struct GameOptions {
  // --data-dir; none resolves the default location.
  std::optional<std::string> dataDir;
  uint64_t seed = 1;
  // The designer data; the repository's content/ by default.
  std::filesystem::path contentDir = KELVARRA_CONTENT_DIR;
  // The scene to start in; empty starts at the boot scene that content/settings.json names.
  std::string scene;
  // Runs once the data directory is locked for this game, before anything in it is read (a replay
  // writes its starting files here); a message stops the start with it.
  std::function<std::optional<std::string>(const std::filesystem::path& dataDir)> prepareDataDir;
  // Runs once the services and the content are ready, before the first scene loads (a session
  // recorder takes the starting state here).
  std::function<void(GameApp&)> beforeFirstScene;
};

class GameApp {
 public:
  // The ready game, or one message naming what failed (data directory, progress store, content,
  // scene). A data directory another game is running on is refused, the message naming that
  // game's process.
  static std::variant<std::unique_ptr<GameApp>, std::string> Create(const GameOptions& options);

  platform::Engine& Engine() { return *engine_; }
  const platform::ContentLibrary& Content() const { return *content_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }

 private:
  GameApp() = default;

  std::filesystem::path dataDir_;
  // Held until everything that reads or writes the data directory is gone, so declared first.
  std::unique_ptr<platform::DataDirLock> lock_;
  // The content outlives the engine: scenes point at its templates and assets.
  std::unique_ptr<platform::ContentLibrary> content_;
  std::unique_ptr<platform::Engine> engine_;
};

// Every type the game's content may name: the engine's and the game's.
platform::TypeRegistry GameTypes();

// The boot scene's name when content/settings.json names none.
inline constexpr const char* kDefaultBootScene = "Boot";

// The most frames a run plays: the limit of --frames and of a replay's frames (about 19 days of
// game time at 60 frames a second), so that no number given from outside runs for ever.
inline constexpr int kMaxFrames = 100000000;

}  // namespace app

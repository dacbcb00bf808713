#pragma once
// SessionRecorder: writes a replay file of the session as it is played (see replay_file.h). It
// is the last engine service, added before the first scene loads: it takes the starting state
// then, hears every touch as the input queues it, sees screen size changes at each frame's start,
// the application's pause and quit hooks, and is told of buttons pressed and operations called
// by path (scripts and bots). Each frame's lines reach the file at the frame's end, so a session
// that crashes leaves a replay of all but its last frame.

#include "app/runtime/replay_file.h"
#include "platform/core/callback.h"
#include "platform/core/engine.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class SceneObject;
}

namespace app {

class GameApp;

class SessionRecorder final : public platform::EngineService {
 public:
  // Writes to `file`; nullptr (logged, naming the file) when it cannot be opened.
  static std::unique_ptr<SessionRecorder> Open(const std::filesystem::path& file);

  // Starts recording `app`, whose services exist and whose first scene has not loaded yet: takes
  // the store's values and the save files of the data directory as they are now into `start`
  // (which brings the seed, the content's fingerprint, the scene, the step and the check
  // interval), writes the start line and listens to the input.
  void Begin(GameApp& app, ReplayStart start);

  void RecordButton(const std::string& path);
  void RecordCall(const std::string& target, const std::string& operation,
                  const std::optional<std::string>& argument);

  void OnFrameBegin() override;
  void OnFrameEnd() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;

 private:
  SessionRecorder() = default;
  // The frame that takes what is given now, between two steps.
  uint64_t NextFrame() const;
  void Write(uint64_t frame, ReplayAction action);

  std::filesystem::path file_;
  std::ofstream out_;
  GameApp* app_ = nullptr;  // owns the engine that owns this service
  platform::Subscription input_;
  std::optional<platform::Vec2> screen_;
  int checkEvery_ = 60;
  bool ended_ = false;
};

// Presses the button on `object` as platform::PressButton does; in a recorded session the press
// is written down first.
bool PressButtonRecorded(platform::Engine& engine, platform::SceneObject& object);

}  // namespace app

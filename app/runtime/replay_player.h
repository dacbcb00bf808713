#pragma once
// ReplayPlayer: plays a replay file's events into a game that was started from the replay's
// start (see PrepareReplayDataDir), frame by frame, and checks each recorded state on the way.
// A front end calls BeforeStep before every step of its own loop, with the replay's step length.

#include "app/runtime/replay_file.h"

#include <filesystem>
#include <optional>
#include <string>

namespace app {

class GameApp;

class ReplayPlayer {
 public:
  // `name` (the file) heads its messages.
  ReplayPlayer(GameApp& app, Replay replay, std::string name);

  // Checks the frame just run against the recording, then gives the game what the next frame
  // takes. False, and no more steps, once the recording's last frame has run or the state has
  // left the recording (logged, naming the frame).
  bool BeforeStep();
  // Checks the frame just run; false (logged) when its state differs from the recorded one.
  bool CheckFrame();
  bool Diverged() const { return diverged_; }
  // Frames checked so far against a recorded state.
  int Checked() const { return checked_; }
  const Replay& Recording() const { return replay_; }

 private:
  void Play(const ReplayAction& action);

  GameApp& app_;
  Replay replay_;
  std::string name_;
  size_t next_ = 0;  // the first event not yet played or checked
  bool diverged_ = false;
  int checked_ = 0;
};

// Puts the replay's starting files into `dataDir`, which must be new or empty (but for the lock
// that the replay's game holds on it, see GameOptions::prepareDataDir): the store's
// values, Save.txt and SaveTasks.txt as recorded. Returns the error, naming the directory or file.
std::optional<std::string> PrepareReplayDataDir(const ReplayStart& start,
                                                const std::filesystem::path& dataDir);

}  // namespace app

#pragma once
// The headless runner: the game at a fixed time step on a virtual 1080 x 1920 screen, driven
// by a script of inputs and checks, ending with an optional state dump.

#include "app/runtime/game_app.h"
#include "platform/core/math.h"

#include <optional>
#include <string>

namespace app {

struct HeadlessOptions {
  // Seconds per frame.
  float dt = 1.0f / 60.0f;
  // Frames to run after the script (or alone).
  std::optional<int> frames;
  std::optional<std::string> scriptFile;
  std::optional<std::string> dumpFile;
  // The bot that plays ("buyer" or "merger"), the level ends it plays, and its report file.
  std::optional<std::string> bot;
  int levels = 1;
  std::optional<std::string> reportFile;
  // Real seconds the bot sends the game to the background after each frame that spent coins or
  // earned crystals (see Bot::PauseAfterPaying); 0 never.
  double botPauseSeconds = 0.0;
};

// Exit codes of a run.
inline constexpr int kExitDone = 0;
inline constexpr int kExitGameFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs the game; returns an exit code (errors are logged).
int RunHeadless(GameApp& app, const HeadlessOptions& options);

class ReplayPlayer;

// Plays the player's recording at its own step to its last frame, or to `options.frames` when
// that comes first, then calls the quit hook and writes `options.dumpFile` when asked. Returns 0,
// or 1 when the game left the recording or a scene failed to load (logged).
int RunReplay(GameApp& app, ReplayPlayer& player, const HeadlessOptions& options);

// Plays the script in `scriptFile` at the fixed step `dt` on a screen of `screenPixels`, before a
// window opens (what a screenshot shows can be set up so); `quit` tells whether it ended with
// quit. Returns an exit code (errors are logged).
int RunScriptBeforeWindow(GameApp& app, const std::string& scriptFile, float dt,
                          platform::Vec2 screenPixels, bool& quit);

}  // namespace app

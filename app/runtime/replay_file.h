#pragma once
// A replay file: what is needed to play a session again, as JSON lines. The first line holds the
// start (seed, content fingerprint, first scene, step length, the data directory's starting files);
// each further line one event with the simulated frame that takes it, and the last line the
// frame the session ended at. Events of one frame are played in the order of their lines, before
// that frame's step; a state check is the fingerprint of the state dump after its frame's step.
//
//   {"kelvarra-replay":1,"seed":7,"content":"3f…","scene":"Kelvarra","dt":0.016666668,
//    "checkEvery":60,"prefs":{"Coins":{"int":20}},"files":{"Save.txt":null,"SaveTasks.txt":null}}
//   {"frame":1,"screen":[1080,1920]}
//   {"frame":61,"press":[540,1735]}        also "move" and "release": the primary touch
//   {"frame":65,"release":[540,1735]}
//   {"frame":90,"button":"HUD/BuyTower"}   a button pressed by its object path
//   {"frame":90,"call":["UI","Pause"]}     a registered operation called: target, operation[, arg]
//   {"frame":95,"app-pause":true}          the application's pause hook (false: resume)
//   {"frame":120,"state":"9c…"}
//   {"frame":600,"end":true}

#include "game/common/board_file.h"
#include "game/meta/tasks_file.h"
#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/storage/prefs_store.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

// The data directory's files a replay starts from.
inline constexpr const char* kReplayFiles[] = {game::kSaveFileName, game::kTasksFileName};

struct ReplayStart {
  uint64_t seed = 1;
  std::string contentHash;
  // The scene the session started in; empty for the boot scene.
  std::string scene;
  // Seconds of each simulated frame.
  float dt = 1.0f / 60.0f;
  // Frames between state checks.
  int checkEvery = 60;
  // The store's values, sorted by key.
  std::vector<platform::PrefsEntry> prefs;
  // Each of kReplayFiles: its bytes, or none when it did not exist.
  std::map<std::string, std::optional<std::string>> files;
};

struct ReplayTouch {
  platform::Input::EventKind kind;
  platform::Vec2 at;
};
struct ReplayScreen {
  platform::Vec2 size;
};
struct ReplayAppPause {
  bool paused;
};
struct ReplayButton {
  std::string path;
};
struct ReplayCall {
  std::string target;
  std::string operation;
  std::optional<std::string> argument;
};
struct ReplayCheck {
  std::string state;
};
using ReplayAction =
    std::variant<ReplayTouch, ReplayScreen, ReplayAppPause, ReplayButton, ReplayCall, ReplayCheck>;

struct ReplayEvent {
  uint64_t frame;
  ReplayAction action;
};

struct Replay {
  ReplayStart start;
  std::vector<ReplayEvent> events;  // frames never decrease
  // The frame the session ended at; none when it was cut short (a crash).
  std::optional<uint64_t> endFrame;

  // The last frame to play: the end, or without one the last event's frame.
  uint64_t LastFrame() const;
};

std::string ReplayStartLine(const ReplayStart& start);
std::string ReplayEventLine(const ReplayEvent& event);
std::string ReplayEndLine(uint64_t frame);

// The replay in `text`; on error "<name>:<line>: <field>: what was expected, found …".
std::variant<Replay, std::string> ParseReplay(std::string_view text, const std::string& name);

}  // namespace app

/*
 * Plays a recording back into a running game and compares fingerprints of its state on the way.
 * One cursor, next_, walks the event list for both halves of the work: CheckFrame consumes the
 * checks of the frame just run, and BeforeStep then plays the events of the frame about to run.
 * The clock's frame count decides which events are due, so the game must step once between two
 * BeforeStep calls. PrepareReplayDataDir stands apart and lays out the files and store values the
 * session began with.
 */
#include "app/runtime/replay_player.h"

#include "app/runtime/game_app.h"
#include "app/runtime/operation_by_path.h"
#include "app/runtime/state_dump.h"
#include "platform/core/log.h"
#include "platform/storage/data_dir_lock.h"
#include "platform/storage/file_io.h"
#include "platform/ui/button.h"

#include <system_error>
#include <type_traits>

namespace app {

ReplayPlayer::ReplayPlayer(GameApp& app, Replay replay, std::string name)
    : app_(app), replay_(std::move(replay)), name_(std::move(name)) {}

// A second call for the same frame finds the check already consumed and returns true without
// counting it again. After a divergence the answer stays false.
bool ReplayPlayer::CheckFrame() {
  if (diverged_) return false;
  const uint64_t frame = app_.Engine().GetClock().FrameCount();
  // Checks of frames already run; a check is the last event of its frame.
  while (next_ < replay_.events.size() && replay_.events[next_].frame <= frame) {
    const ReplayEvent& event = replay_.events[next_];
    const auto* check = std::get_if<ReplayCheck>(&event.action);
    if (!check) break;
    ++next_;
    // A check of an earlier frame has no state left to compare with, so it is dropped uncounted: a
    // first call at frame 120 skips the check of frame 60.
    if (event.frame != frame) continue;
    const std::string state = StateFingerprint(app_.Engine(), app_.DataDir(), app_.Content());
    ++checked_;
    if (state != check->state) {
      platform::log::Error(
          "{}: frame {}: the game's state is not the recorded one (recorded {}, replayed {}); "
          "the replay stops here",
          name_, frame, platform::log::Echo(check->state), state);
      diverged_ = true;
      return false;
    }
  }
  return true;
}

// With 60 frames run, the check of frame 60 is compared first, then the events of frame 61 are
// played, and the caller's step runs frame 61. Events played before the comparison could change
// the state being compared. A frame without events still returns true.
bool ReplayPlayer::BeforeStep() {
  if (!CheckFrame()) return false;
  const uint64_t next = app_.Engine().GetClock().FrameCount() + 1;
  // Tested after CheckFrame, so a check on the last frame still counts: with an end at 600, it is
  // compared at count 600, and then 601 stops the replay.
  if (next > replay_.LastFrame()) return false;
  for (; next_ < replay_.events.size() && replay_.events[next_].frame == next; ++next_) {
    // This check describes the state after the coming step, so the cursor stays on it for the next
    // CheckFrame.
    if (std::holds_alternative<ReplayCheck>(replay_.events[next_].action)) break;
    Play(replay_.events[next_].action);
  }
  return true;
}

// A button that is not found or a call that fails is only logged, and the replay goes on; a
// difference it causes in the state is left to the next check.
void ReplayPlayer::Play(const ReplayAction& action) {
  platform::Engine& engine = app_.Engine();
  platform::Input& input = engine.Service<platform::Input>();
  const uint64_t frame = engine.GetClock().FrameCount() + 1;
  std::visit(
      [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, ReplayTouch>) {
          switch (a.kind) {
            case platform::Input::EventKind::kPress:
              input.PressPrimary(a.at);
              break;
            case platform::Input::EventKind::kMove:
              input.MovePrimary(a.at);
              break;
            case platform::Input::EventKind::kRelease:
              input.ReleasePrimary(a.at);
              break;
          }
        } else if constexpr (std::is_same_v<T, ReplayScreen>) {
          input.SetScreenSize(a.size);
        } else if constexpr (std::is_same_v<T, ReplayAppPause>) {
          engine.AppPause(a.paused);
        } else if constexpr (std::is_same_v<T, ReplayButton>) {
          // A press the recorded game refused is refused again; it changes nothing either way.
          if (platform::SceneObject* object = engine.ActiveScene().FindObject(a.path)) {
            platform::PressButton(*object);
          } else {
            platform::log::Warn("{}: frame {}: no object at \"{}\" to press", name_, frame,
                                platform::log::Echo(a.path));
          }
        } else if constexpr (std::is_same_v<T, ReplayCall>) {
          if (auto error = CallOperationAt(engine.ActiveScene(), app_.Content().Types(), a.target,
                                           a.operation, a.argument)) {
            platform::log::Warn("{}: frame {}: call: {}", name_, frame, *error);
          }
        }
      },
      action);
}

// Stops at the first error and leaves in place what was written until then.
std::optional<std::string> PrepareReplayDataDir(const ReplayStart& start,
                                                const std::filesystem::path& dataDir) {
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error || !std::filesystem::is_directory(dataDir)) {
    return dataDir.string() + ": cannot make the replay's data directory";
  }
  // Empty but for the lock the replay holds on it.
  std::filesystem::directory_iterator entries(dataDir, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (entries->path().filename() != platform::DataDirLock::kFileName) break;
  }
  // Leaving the loop early means an entry other than the lock was found. The error is tested as
  // well because a failed iterator equals the end iterator and would pass for an empty directory.
  if (error || entries != std::filesystem::directory_iterator()) {
    return dataDir.string() +
           ": a replay starts from its own files; give a new or empty data directory";
  }
  for (const auto& [name, text] : start.files) {
    // A file recorded as absent is not created, while one recorded as empty is written with no
    // bytes, so the two cases stay distinct.
    if (text && !platform::WriteFileAtomic(dataDir / name, *text)) {
      return (dataDir / name).string() + ": cannot write the replay's starting file";
    }
  }
  platform::PrefsStore prefs(dataDir);
  for (const platform::PrefsEntry& entry : start.prefs) {
    if (entry.type == platform::PrefsType::Int) {
      prefs.SetInt(entry.key, entry.intValue);
    } else {
      prefs.SetFloat(entry.key, entry.floatValue);
    }
  }
  prefs.Flush();
  // Asked only after Flush, which is where the values are to reach the disk.
  if (!prefs.IsPersistent()) {
    return (dataDir / platform::PrefsStore::kFileName).string() +
           ": cannot write the replay's store";
  }
  return std::nullopt;
}

}  // namespace app

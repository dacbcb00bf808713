/*
 * Turns a live session into replay lines. Begin writes the start line and subscribes to the input;
 * from then on touches, buttons, calls and pauses pass through Write, stamped with the frame that
 * will take them. The frame hooks add screen sizes and periodic state checks and flush the stream.
 * Once ended_ is set, by quitting or by a failed write, no more lines are written.
 */
#include "app/runtime/session_recorder.h"

#include "app/runtime/game_app.h"
#include "app/runtime/state_dump.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/storage/file_io.h"
#include "platform/ui/button.h"

namespace app {

// An existing file is emptied here, before Begin has written anything. Binary mode keeps each line
// end a single byte on every platform.
std::unique_ptr<SessionRecorder> SessionRecorder::Open(const std::filesystem::path& file) {
  std::unique_ptr<SessionRecorder> recorder(new SessionRecorder());
  recorder->file_ = file;
  recorder->out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!recorder->out_) {
    platform::log::Error("{}: cannot write the replay", file.string());
    return nullptr;
  }
  return recorder;
}

// Replaces the prefs and files entries of `start` and keeps its other fields. app_ is set before
// the subscription because the touch callback needs it for the frame number.
void SessionRecorder::Begin(GameApp& app, ReplayStart start) {
  app_ = &app;
  checkEvery_ = start.checkEvery;
  platform::Engine& engine = app.Engine();
  start.prefs = engine.Service<platform::PrefsStore>().Entries();
  for (const char* name : kReplayFiles) {
    // A file the game cannot read it plays without (see platform/storage/kept_file.h).
    platform::DataFileRead read = platform::ReadDataFile(app.DataDir() / name);
    start.files[name] = read.outcome == platform::DataFileRead::Outcome::kRead
                            ? std::optional<std::string>(std::move(read.contents))
                            : std::nullopt;
  }
  out_ << ReplayStartLine(start) << '\n' << std::flush;
  input_ = engine.Service<platform::Input>().OnQueued.Subscribe(
      [this](platform::Input::EventKind kind, platform::Vec2 at) {
        Write(NextFrame(), ReplayTouch{kind, at});
      });
  platform::log::Info("replay: recording to {}", file_.string());
}

// After 60 steps, input arriving before the next one is stamped 61, the same frame for which the
// player's BeforeStep plays it.
uint64_t SessionRecorder::NextFrame() const {
  return app_->Engine().GetClock().FrameCount() + 1;
}

void SessionRecorder::Write(uint64_t frame, ReplayAction action) {
  if (!app_ || ended_) return;
  out_ << ReplayEventLine({frame, std::move(action)}) << '\n';
}

void SessionRecorder::RecordButton(const std::string& path) {
  Write(NextFrame(), ReplayButton{path});
}

void SessionRecorder::RecordCall(const std::string& target, const std::string& operation,
                                 const std::optional<std::string>& argument) {
  Write(NextFrame(), ReplayCall{target, operation, argument});
}

void SessionRecorder::OnFrameBegin() {
  if (!app_) return;
  // Sizes are set between frames and apply at once; the frame that first sees one takes it.
  const platform::Vec2 size = app_->Engine().Service<platform::Input>().ScreenSize();
  // screen_ starts out empty, so the first frame always records a size, even if it never changes
  // later.
  if (screen_ != size) {
    screen_ = size;
    Write(app_->Engine().GetClock().FrameCount(), ReplayScreen{size});
  }
}

void SessionRecorder::OnFrameEnd() {
  if (!app_ || ended_) return;
  const uint64_t frame = app_->Engine().GetClock().FrameCount();
  // With an interval of 60, checks fall on frames 60, 120 and so on. The interval is a divisor
  // here and must not be 0.
  if (frame % static_cast<uint64_t>(checkEvery_) == 0) {
    Write(frame, ReplayCheck{StateFingerprint(app_->Engine(), app_->DataDir(), app_->Content())});
  }
  out_.flush();
  // Tested after the flush, since buffered output may fail only when it is pushed out. Setting
  // ended_ also keeps the error from being logged every frame.
  if (!out_) {
    platform::log::Error("{}: cannot write the replay; recording stops", file_.string());
    ended_ = true;
  }
}

void SessionRecorder::OnAppPause(bool paused) {
  Write(NextFrame(), ReplayAppPause{paused});
}

void SessionRecorder::OnAppQuit() {
  if (!app_ || ended_) return;
  out_ << ReplayEndLine(app_->Engine().GetClock().FrameCount()) << '\n' << std::flush;
  // Keeps a second quit from adding another end line and later events from following it.
  ended_ = true;
  input_.Reset();
}

bool PressButtonRecorded(platform::Engine& engine, platform::SceneObject& object) {
  // The path is taken before the press, whose effects could change the scene. Without a recorder
  // the button is simply pressed.
  if (auto* recorder = engine.FindService<SessionRecorder>()) recorder->RecordButton(object.Path());
  return platform::PressButton(object);
}

}  // namespace app

/*
 * Drives the game engine frame by frame without a player, from a parsed script, a bot or a
 * recording, and turns the outcome into an exit code. A script's lines go one at a time to the
 * ScriptRunner overload for their command; those that let time pass go through its Step, which
 * looks for a stop signal before each frame and for a scene load error after it. Step and the bot
 * loop report a signal as kStopped, a code apart from the exit codes, which RunHeadless turns into
 * a normal end. RunHeadless and RunReplay call the quit hook before they write the dump, so the
 * dump shows the state after quitting.
 */
#include "app/headless/headless_runner.h"

#include "app/headless/buyer_bot.h"
#include "app/headless/merger_bot.h"
#include "app/headless/script.h"
#include "app/headless/stop_signal.h"
#include "app/runtime/operation_by_path.h"
#include "app/runtime/replay_player.h"
#include "app/runtime/session_recorder.h"
#include "app/runtime/state_dump.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/storage/file_io.h"

#include <fstream>
#include <memory>

namespace app {

namespace {

// What a step returns when SIGTERM or SIGINT asked the run to stop: the run then ends as a quit.
constexpr int kStopped = -1;

// Whether a stop signal has come; logs it the first time it is seen.
bool Stopping(const platform::Engine& engine) {
  if (!StopRequested()) return false;
  // Static, so the message is logged once per process, however many loops ask.
  static bool said = false;
  if (!said) {
    said = true;
    platform::log::Info("headless: {} at frame {}: quitting", StopSignalName(),
                        engine.GetClock().FrameCount());
  }
  return true;
}

// Runs one script against the game; each failure names the script line.
class ScriptRunner {
 public:
  // Keeps references to `app` and `options`, so both must outlive the runner; the script name is
  // used only in failure messages.
  ScriptRunner(GameApp& app, const HeadlessOptions& options, std::string scriptName)
      : app_(app), engine_(app.Engine()), options_(options), scriptName_(std::move(scriptName)) {}

  // Returns an exit code.
  int Run(const Script& script) {
    for (const ScriptLine& line : script.lines) {
      // Set before the command runs, so that Fail can name the line.
      line_ = line.number;
      // std::visit picks the Do overload by the command's type. Any code but kExitDone, kStopped
      // included, ends the script here, and the lines after it do not run.
      if (auto code = std::visit([this](const auto& command) { return Do(command); }, line.command);
          code != kExitDone) {
        return code;
      }
      // A quit command returns kExitDone like the others, so the flag is what skips the rest of
      // the script.
      if (quit_) break;
    }
    return kExitDone;
  }

  // Runs `frames` frames of options_.dt each; 0 runs none and succeeds. The signal is checked
  // before each frame, so a stop never cuts a frame short.
  int Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (Stopping(engine_)) return kStopped;
      engine_.Step(options_.dt);
      if (engine_.LoadError()) return kExitGameFailure;  // logged by the engine
    }
    return kExitDone;
  }

  bool Quit() const { return quit_; }

 private:
  int Fail(const std::string& message) {
    platform::log::Error("{}:{}: {}", scriptName_, line_, message);
    return kExitUsage;
  }
  platform::Input& Input() { return engine_.Service<platform::Input>(); }

  int Do(const FramesCommand& c) { return Step(c.frames); }

  int Do(const SecondsCommand& c) {
    const double target = engine_.GetClock().Time() + c.seconds;
    // Game time is reached in steps, and rounding can leave it a hair under the target; the 1e-9
    // of slack keeps that from costing one more frame.
    while (engine_.GetClock().Time() < target - 1e-9) {
      // Checked before each frame, because a frame can itself set the scale to 0 and the loop
      // would then never reach its target.
      if (engine_.GetClock().TimeScale() == 0.0f) {
        return Fail("seconds: the time scale is 0, so game time does not pass");
      }
      if (int code = Step(1); code != kExitDone) return code;
    }
    return kExitDone;
  }

  // A tap takes two frames: one with the touch down, one with it released.
  int Do(const TapCommand& c) { return Tap(c.pixels); }

  int Do(const TapWorldCommand& c) {
    const auto screen = ScreenPoint("tap-world", c.world);
    // ScreenPoint has already logged the failure, so the code is returned without a second
    // message.
    if (!screen) return kExitUsage;
    return Tap(*screen);
  }

  // The screen point of a world position through the main camera; none (the failure logged)
  // without a camera or behind it.
  std::optional<platform::Vec2> ScreenPoint(const char* verb, platform::Vec3 world) {
    platform::Camera* camera =
        engine_.ActiveScene().System<platform::RenderSettings>().MainCamera();
    if (!camera) {
      Fail(std::string(verb) + ": the scene has no active camera");
      return std::nullopt;
    }
    const platform::Vec3 screen = camera->WorldToScreenPoint(world, Input().ScreenSize());
    // A point behind the camera can still project to some x and y, so the depth is tested before
    // they are used.
    if (screen.z <= 0.0f) {
      Fail(std::string(verb) + ": the point is behind the camera");
      return std::nullopt;
    }
    return platform::Vec2(screen.x, screen.y);
  }

  int Tap(platform::Vec2 pixels) {
    held_.reset();  // a press while held is a move, and the release lets go of both
    Input().PressPrimary(pixels);
    if (int code = Step(1); code != kExitDone) return code;
    Input().ReleasePrimary(pixels);
    return Step(1);
  }

  int Do(const DragCommand& c) { return Drag(c.from, c.to, c.frames, true); }

  // Both ends are projected before the press, so a camera that moves during the drag does not
  // change the path.
  int Do(const DragWorldCommand& c) {
    const char* verb = c.release ? "drag-world" : "hold-world";
    const auto from = ScreenPoint(verb, c.from);
    if (!from) return kExitUsage;
    const auto to = ScreenPoint(verb, c.to);
    if (!to) return kExitUsage;
    return Drag(*from, *to, c.frames, c.release);
  }

  int Do(const ReleaseCommand&) {
    if (!held_) return Fail("release: no touch is held down");
    // The release happens at the pixel where the hold ended, even if the camera has moved since.
    Input().ReleasePrimary(*held_);
    held_.reset();
    return Step(1);
  }

  // Press, FRAMES frames of even movement, release: FRAMES + 2 frames in all; without the
  // release the touch stays down where it ended.
  int Drag(platform::Vec2 from, platform::Vec2 to, int frames, bool release) {
    held_.reset();
    Input().PressPrimary(from);
    if (int code = Step(1); code != kExitDone) return code;
    for (int i = 1; i <= frames; ++i) {
      // The count starts at 1, so the first move already leaves `from` and the last lands on `to`:
      // from x = 100 to x = 400 in 3 frames gives 200, 300, 400.
      const float t = static_cast<float>(i) / static_cast<float>(frames);
      Input().MovePrimary(from + (to - from) * t);
      if (int code = Step(1); code != kExitDone) return code;
    }
    if (!release) {
      held_ = to;
      return kExitDone;
    }
    Input().ReleasePrimary(to);
    return Step(1);
  }

  // Runs no frame of its own: whatever the press sets off in later frames needs a following
  // command that steps the game.
  int Do(const PressCommand& c) {
    platform::SceneObject* object = engine_.ActiveScene().FindObject(c.path);
    if (!object) return Fail("press: no object at \"" + platform::log::Echo(c.path) + "\"");
    if (!PressButtonRecorded(engine_, *object)) {
      return Fail("press: \"" + platform::log::Echo(c.path) +
                  "\" has no shown, interactable button");
    }
    return kExitDone;
  }

  int Do(const CallCommand& c) {
    // The call is recorded before it is made, so one that then fails is in the recording too.
    // Without a recorder service nothing is recorded and the call still runs.
    if (auto* recorder = engine_.FindService<SessionRecorder>()) {
      recorder->RecordCall(c.target, c.operation, c.argument);
    }
    if (auto error = CallOperationAt(engine_.ActiveScene(), app_.Content().Types(), c.target,
                                     c.operation, c.argument)) {
      return Fail("call: " + *error);
    }
    return kExitDone;
  }

  int Do(const AppPauseCommand& c) {
    engine_.AppPause(c.paused);
    return kExitDone;
  }

  int Do(const QuitCommand&) {
    quit_ = true;
    return kExitDone;
  }

  int Do(const DumpCommand& c) {
    if (!WriteDump(c.file))
      return Fail("dump: cannot write \"" + platform::log::Echo(c.file) + "\"");
    return kExitDone;
  }

 public:
  bool WriteDump(const std::string& file) {
    return platform::WriteFileAtomic(file, StateDump(engine_, app_.DataDir(), app_.Content()));
  }

 private:
  GameApp& app_;
  platform::Engine& engine_;
  const HeadlessOptions& options_;
  std::string scriptName_;
  int line_ = 0;
  bool quit_ = false;
  std::optional<platform::Vec2> held_;  // where a hold-world left the touch down
};

// Lets the bot play until it has seen its level ends; a game that stops ending levels (no wave,
// no way to lose) is a failure after an hour of game time per level.
int RunBot(GameApp& app, const HeadlessOptions& options) {
  // Needs options.bot to be set. Any name but "merger" plays the buyer.
  platform::Engine& engine = app.Engine();
  std::unique_ptr<Bot> played;
  if (*options.bot == "merger") {
    played = std::make_unique<MergerBot>(engine, options.levels, options.reportFile);
  } else {
    played = std::make_unique<BuyerBot>(engine, options.levels, options.reportFile);
  }
  Bot& bot = *played;
  // Tested before the first frame, so a report that cannot be opened ends the run at once.
  if (!bot.ReportOk()) return kExitUsage;
  bot.PauseAfterPaying(options.botPauseSeconds);
  // One budget for the whole run, not a limit on each level: 2 levels at a step of 1/60 give about
  // 432,000 frames, and a quick first level leaves more for the second.
  const uint64_t limit = static_cast<uint64_t>(options.levels) * 3600.0 / options.dt;
  for (uint64_t frame = 0; !bot.Done(); ++frame) {
    if (Stopping(engine)) return kStopped;
    if (frame >= limit) {
      platform::log::Error("bot: {} of {} level ends after {} frames; giving up", bot.LevelEnds(),
                           options.levels, frame);
      return kExitGameFailure;
    }
    engine.Step(options.dt);
    if (engine.LoadError()) return kExitGameFailure;
    // The bot looks only after the frame has run and its scene load is known to have succeeded.
    bot.AfterFrame();
  }
  return kExitDone;
}

// The script in `file`; none (logged) when it cannot be read or parsed.
std::optional<Script> LoadScript(const std::string& file) {
  auto text = platform::ReadFile(file);
  if (!text) {
    platform::log::Error("{}: cannot read the script", file);
    return std::nullopt;
  }
  auto parsed = ParseScript(*text, file);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    platform::log::Error("{}", *error);
    return std::nullopt;
  }
  return std::move(std::get<Script>(parsed));
}

}  // namespace

int RunScriptBeforeWindow(GameApp& app, const std::string& scriptFile, float dt,
                          platform::Vec2 screenPixels, bool& quit) {
  // Set first, so the caller reads false even when the script fails to load.
  quit = false;
  const std::optional<Script> script = LoadScript(scriptFile);
  if (!script) return kExitUsage;
  app.Engine().Service<platform::Input>().SetScreenSize(screenPixels);
  HeadlessOptions options;
  options.dt = dt;
  ScriptRunner runner(app, options, scriptFile);
  const int code = runner.Run(*script);
  quit = runner.Quit();
  return code;
}

// Unlike RunHeadless, which adds options.frames to the frames already run, this compares it with
// the clock's own frame count. The step comes from the recording, not from options.dt.
int RunReplay(GameApp& app, ReplayPlayer& player, const HeadlessOptions& options) {
  platform::Engine& engine = app.Engine();
  int code = kExitDone;
  const auto stopAt = options.frames ? std::optional<uint64_t>(*options.frames) : std::nullopt;
  bool stopped = false;
  while (!stopAt || engine.GetClock().FrameCount() < *stopAt) {
    if (Stopping(engine)) {
      stopped = true;
      break;
    }
    // False ends the playback; with no frame limit this is the loop's normal way out.
    if (!player.BeforeStep()) break;
    engine.Step(player.Recording().start.dt);
    if (engine.LoadError()) {
      code = kExitGameFailure;
      break;
    }
  }
  // The loop's last step has no BeforeStep after it, so the state is checked here once more. A run
  // ended by a signal is checked too, and only misses the success message below.
  if (code == kExitDone && !player.CheckFrame()) code = kExitGameFailure;
  if (code == kExitDone && player.Diverged()) code = kExitGameFailure;
  if (code == kExitDone && !stopped) {
    platform::log::Info("replay: {} frames played, {} states checked, each as recorded",
                        engine.GetClock().FrameCount(), player.Checked());
  }
  engine.AppQuit();
  if (options.dumpFile && !platform::WriteFileAtomic(
                              *options.dumpFile, StateDump(engine, app.DataDir(), app.Content()))) {
    platform::log::Error("{}: cannot write the dump", *options.dumpFile);
    if (code == kExitDone) code = kExitGameFailure;
  }
  return code;
}

int RunHeadless(GameApp& app, const HeadlessOptions& options) {
  Script script;
  std::string scriptName = "script";
  if (options.scriptFile) {
    scriptName = *options.scriptFile;
    std::optional<Script> loaded = LoadScript(*options.scriptFile);
    // An unreadable script returns before any frame, without the quit hook or a dump; a script
    // that fails while running still gets both.
    if (!loaded) return kExitUsage;
    script = std::move(*loaded);
  }

  app.Engine().Service<platform::Input>().SetScreenSize({1080.0f, 1920.0f});
  ScriptRunner runner(app, options, scriptName);
  int code = runner.Run(script);
  // Script, then bot, then extra frames: each stage runs only if those before it ended with
  // kExitDone and the script did not quit.
  if (code == kExitDone && !runner.Quit() && options.bot) code = RunBot(app, options);
  if (code == kExitDone && !runner.Quit() && options.frames) code = runner.Step(*options.frames);
  // Done before the dump, so that a failed write can still turn a stopped run into
  // kExitGameFailure; an earlier failure keeps its own code.
  if (code == kStopped) code = kExitDone;
  // The run ends as the application does: with the quit hook.
  app.Engine().AppQuit();
  if (options.dumpFile && !runner.WriteDump(*options.dumpFile)) {
    platform::log::Error("{}: cannot write the dump", *options.dumpFile);
    if (code == kExitDone) code = kExitGameFailure;
  }
  return code;
}

}  // namespace app

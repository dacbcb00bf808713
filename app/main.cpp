// kelvarra: the game in a desktop window by default, or headless with --headless; a session can
// be recorded with --record and played again with --replay.

#include "app/desktop/run_desktop.h"
#include "app/headless/headless_runner.h"
#include "app/headless/stop_signal.h"
#include "app/runtime/content_hash.h"
#include "app/runtime/game_app.h"
#include "app/runtime/replay_player.h"
#include "app/runtime/session_recorder.h"
#include "platform/core/log.h"
#include "platform/storage/file_io.h"

#include <CLI/CLI.hpp>

#ifdef __EMSCRIPTEN__
#include "app/web/page_queries.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

// The command line's values as main binds them; Play and PlayReplay then fill in what the run
// derives from them. The optional members tell a flag that was not given from one given with its
// smallest value: --frames 0 asks for zero frames, and Refusal accepts it as something to run.
struct Run {
  bool headless = false;
  app::GameOptions game;
  app::HeadlessOptions headlessRun;
  app::desktop::DesktopOptions window;
  std::optional<std::string> dataDir;
  std::string screenshot;
  std::optional<int> frames;
  std::optional<std::string> recordFile;
  // At the default time step of 1/60 second, 60 frames between checks make one state check per
  // second of game time.
  int checkEvery = 60;
  std::optional<std::string> replayFile;
  // False plays a replay headless even when --headless is absent, so code that asks whether a run
  // has a window must look at both flags.
  bool replayInWindow = false;
  bool fpsReport = false;
};

// The flag that would do nothing in this run, with why; none when the flags fit together.
const char* Refusal(const CLI::App& cli, const Run& run) {
  const bool bot = run.headlessRun.bot.has_value();
  // cli.count sees what was typed, not what a member holds, so an option left at its default value
  // is not refused.
  if (cli.count("--levels") && !bot) return "--levels needs --bot: only a bot plays levels";
  if (cli.count("--report") && !bot) return "--report needs --bot: the report is the bot's";
  if (cli.count("--bot-pause") && !bot) return "--bot-pause needs --bot: the bot pauses the game";
  if (bot && !run.headless) return "--bot needs --headless: bots play without a window";
  if (cli.count("--checks") && !run.recordFile) {
    return "--checks needs --record: it spaces the state checks of a recording";
  }
  if (run.replayInWindow && !run.replayFile) {
    return "--window needs --replay: without a replay the game opens its window anyway";
  }
  // A recording brings its own seed, scene, time step and inputs, so a flag that would set one of
  // them contradicts it. --data-dir, --content and --frames stay allowed.
  if (run.replayFile) {
    for (const char* flag : {"--script", "--bot", "--record", "--seed", "--scene", "--dt"}) {
      if (cli.count(flag)) {
        return "--replay plays what was recorded: it takes no --script, --bot, --record, "
               "--seed, --scene or --dt";
      }
    }
    if (run.headless && run.replayInWindow) return "--window and --headless exclude each other";
  }
  // value_or(0) treats a missing --frames like 0, so past this check *run.frames holds at least 1,
  // which Play relies on when it dereferences it.
  if (run.fpsReport &&
      (run.headless || !run.screenshot.empty() || run.replayFile || run.frames.value_or(0) < 1)) {
    return "--fps-report needs --frames N of at least 1 and a window: it times that many frames "
           "drawn in real time, without --headless, --screenshot or --replay";
  }
  if (cli.count("--frames") && !run.headless && !run.replayFile && run.screenshot.empty() &&
      !run.fpsReport) {
    return "--frames needs --headless, --screenshot, --fps-report or --replay: a window "
           "otherwise plays until it is closed";
  }
  if (run.headless && !run.frames && !run.headlessRun.scriptFile && !bot && !run.replayFile) {
    return "--headless needs --frames N, --script FILE or --bot NAME: it has nothing to run";
  }
  return nullptr;
}

// A fresh directory under the system's temporary folder, removed when the run ends.
class ScratchDir {
 public:
  // mkdtemp replaces the six X's in the buffer it is given, so the pattern has to be a writable
  // string. When it fails, path_ stays empty, which PlayReplay reports as an error.
  ScratchDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "kelvarra-replay-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    // The overload with an error code does not throw for a file system error; an exception leaving
    // a destructor would end the program.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // A copy would name the same directory, and the first of the two to be destroyed would remove it
  // under the other.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // Empty when the directory could not be made.
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The game put together for `run`; nullptr when that failed (logged).
std::unique_ptr<app::GameApp> CreateGame(const Run& run) {
  auto created = app::GameApp::Create(run.game);
  if (auto* error = std::get_if<std::string>(&created)) {
    platform::log::Error("{}", *error);
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<app::GameApp>>(created));
}

// PlayRecorded goes through here too, with its hook already set in run.game, so a change here also
// changes recorded sessions. The exit code comes from whichever runner played; a game that cannot
// be put together gives kExitUsage.
int Play(Run& run) {
  if (!run.headless && !run.screenshot.empty() && !run.frames) run.frames = 1;
  run.window.stepSeconds = run.headlessRun.dt;
  const std::unique_ptr<app::GameApp> created = CreateGame(run);
  if (!created) return app::kExitUsage;
  app::GameApp& gameApp = *created;

  if (run.headless) {
    run.headlessRun.frames = run.frames;
    return app::RunHeadless(gameApp, run.headlessRun);
  }
  if (run.headlessRun.scriptFile) {
    // The script plays first, unseen, on a screen of the window's size.
    bool quit = false;
    const int code = app::RunScriptBeforeWindow(
        gameApp, *run.headlessRun.scriptFile, run.headlessRun.dt,
        {static_cast<float>(run.window.width), static_cast<float>(run.window.height)}, quit);
    // The window does not open after a script that failed or quit the game, so the quit hook is
    // called here. A script that quit without an error returns kExitDone.
    if (code != app::kExitDone || quit) {
      gameApp.Engine().AppQuit();
      return code;
    }
  }
  run.window.screenshotPath = run.screenshot;
  if (run.frames) run.window.frames = *run.frames;
  if (run.fpsReport) run.window.reportFrames = *run.frames;
#ifdef __EMSCRIPTEN__
  app::web::AnswerPageQueries(gameApp);
#endif
  return app::desktop::RunDesktop(gameApp.Engine(), run.window);
}

// Records the session to --record: the recorder joins the engine before the first scene loads.
int PlayRecorded(Run& run) {
  // The file is opened and the content hashed before the game is built, so a failure of either
  // ends the run before the data directory is locked.
  std::unique_ptr<app::SessionRecorder> recorder = app::SessionRecorder::Open(*run.recordFile);
  if (!recorder) return app::kExitUsage;
  const std::optional<std::string> contentHash = app::ContentHash(run.game.contentDir);
  if (!contentHash) return app::kExitUsage;
  app::ReplayStart start;
  start.seed = run.game.seed;
  start.contentHash = *contentHash;
  start.scene = run.game.scene;
  start.dt = run.headlessRun.dt;
  start.checkEvery = run.checkEvery;
  // std::function needs a callable that can be copied, which a captured unique_ptr would prevent,
  // so the recorder is captured by reference. That holds because GameApp::Create runs the hook
  // inside the Play call below, while this function's local is alive. The hook then moves the
  // recorder into the engine.
  run.game.beforeFirstScene = [&recorder, start](app::GameApp& gameApp) {
    gameApp.Engine().SetService(std::move(recorder)).Begin(gameApp, start);
  };
  return Play(run);
}

// Checks the recording and its content first, then copies the recorded seed, scene and time step
// over the run's own, so that the game starts as the recorded one did. An unreadable file, a parse
// error or different content ends the run with kExitUsage before a game is created.
int PlayReplay(Run& run) {
  const std::string& file = *run.replayFile;
  const auto text = platform::ReadFile(file);
  if (!text) {
    platform::log::Error("{}: cannot read the replay", file);
    return app::kExitUsage;
  }
  auto parsed = app::ParseReplay(*text, file);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    platform::log::Error("{}", *error);
    return app::kExitUsage;
  }
  app::Replay replay = std::move(std::get<app::Replay>(parsed));
  const std::optional<std::string> contentHash = app::ContentHash(run.game.contentDir);
  if (!contentHash) return app::kExitUsage;
  if (*contentHash != replay.start.contentHash) {
    platform::log::Error(
        "{}: recorded with content {}, but {} is content {}; play it with the content it was "
        "recorded with (--content DIR)",
        file, platform::log::Echo(replay.start.contentHash), run.game.contentDir.string(),
        *contentHash);
    return app::kExitUsage;
  }

  // Declared before the game and the player, so it is destroyed after them: the directory is
  // removed once the engine and the lock on it are gone. With --data-dir it stays empty and the
  // given directory is kept.
  std::optional<ScratchDir> scratch;
  if (!run.dataDir) scratch.emplace();
  const std::filesystem::path dataDir =
      run.dataDir ? std::filesystem::path(*run.dataDir) : scratch->Path();
  if (dataDir.empty()) {
    platform::log::Error("replay: cannot make a temporary data directory");
    return app::kExitGameFailure;
  }
  if (scratch)
    platform::log::Info("replay: playing in a fresh data directory, {}", dataDir.string());
  // Once the directory is locked for the replay, so that a running game's is refused untouched.
  run.game.prepareDataDir = [&replay](const std::filesystem::path& locked) {
    return app::PrepareReplayDataDir(replay.start, locked);
  };
  run.game.dataDir = dataDir.string();
  run.game.seed = replay.start.seed;
  run.game.scene = replay.start.scene;
  run.headlessRun.dt = replay.start.dt;
  const std::unique_ptr<app::GameApp> created = CreateGame(run);
  if (!created) return app::kExitUsage;
  app::GameApp& gameApp = *created;
  // prepareDataDir refers to `replay`, so the recording can be handed on only now that CreateGame
  // has run that hook.
  app::ReplayPlayer player(gameApp, std::move(replay), file);

  if (!run.replayInWindow) {
    run.headlessRun.frames = run.frames;
    return app::RunReplay(gameApp, player, run.headlessRun);
  }
  // The window shows the recorded screen; its own touches, focus and size stay out of the game.
  for (const app::ReplayEvent& event : player.Recording().events) {
    if (const auto* screen = std::get_if<app::ReplayScreen>(&event.action)) {
      run.window.width = static_cast<int>(screen->size.x);
      run.window.height = static_cast<int>(screen->size.y);
      break;
    }
  }
  run.window.stepSeconds = replay.start.dt;
  const std::optional<int> stopAt = run.frames;
  platform::Engine& engine = gameApp.Engine();
  // With --frames 300 the steps go on while the frame count is below 300; at 300 CheckFrame is
  // still called for the frame reached, and false is returned in place of another step. The
  // captured references stay valid because RunDesktop returns before the player and the engine go
  // away.
  run.window.replayStep = [&player, &engine, stopAt] {
    if (stopAt && engine.GetClock().FrameCount() >= static_cast<uint64_t>(*stopAt)) {
      player.CheckFrame();
      return false;
    }
    return player.BeforeStep();
  };
  // A screenshot of a replay shows where it stops.
  run.window.screenshotPath = run.screenshot;
  // replayStep decides where the replay ends, so the window's own frame limit is put out of reach.
  run.window.frames = std::numeric_limits<int>::max();
  const int code = app::desktop::RunDesktop(gameApp.Engine(), run.window);
  // A divergence outweighs the window's own exit code, so whatever started the replay sees it as a
  // failure.
  return player.Diverged() ? app::kExitGameFailure : code;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Kelvarra, a merge-defence game"};
  cli.set_version_flag("--version", "kelvarra 0.1");

  bool quiet = false;
  Run run;
  app::HeadlessOptions& headless = run.headlessRun;
  std::string contentDir = run.game.contentDir.string();

  cli.add_flag("--headless", run.headless, "Run without a window, at a fixed time step");
  cli.add_option("--data-dir", run.dataDir, "Directory of the progress store and save files");
  cli.add_option("--seed", run.game.seed, "Seed of the run's random generator")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--dt", headless.dt, "Seconds per simulated frame (default 1/60)")
      ->check(CLI::Range(1e-4f, 1.0f));
  cli.add_option("--frames", run.frames,
                 "Frames to run (headless: after the script; replay: stop at this frame)")
      ->check(CLI::Range(0, app::kMaxFrames));
  cli.add_option("--scene", run.game.scene, "Start in this scene instead of the boot scene");
  cli.add_option("--script", headless.scriptFile,
                 "A script of inputs to play (window: played unseen before the first frame)")
      ->check(CLI::ExistingFile);
  cli.add_option("--dump", headless.dumpFile, "Headless: write a state dump here at the end");
  cli.add_option("--screenshot", run.screenshot,
                 "Window: render --frames frames, save a PNG, exit");
  cli.add_option("--width", run.window.width, "Window width")->check(CLI::Range(64, 8192));
  cli.add_option("--height", run.window.height, "Window height")->check(CLI::Range(64, 8192));
  cli.add_option("--content", contentDir, "Designer data folder")->check(CLI::ExistingDirectory);
  cli.add_option("--bot", headless.bot,
                 "Headless: let a bot play (buyer: buys only; merger: buys and merges)")
      ->check(CLI::IsMember({"buyer", "merger"}));
  cli.add_option("--levels", headless.levels, "Headless: level ends the bot plays")
      ->check(CLI::Range(1, 10000));
  cli.add_option("--report", headless.reportFile,
                 "Headless: the bot's report, a JSON line per level end");
  cli.add_option("--bot-pause", headless.botPauseSeconds,
                 "Headless: after each purchase or claim the bot pauses the game for this many "
                 "real seconds, then resumes it (default 0: never)")
      ->check(CLI::Range(0.0, 10.0));
  cli.add_option("--record", run.recordFile,
                 "Write a replay of this session to FILE (window or headless)");
  cli.add_option("--checks", run.checkEvery,
                 "With --record: frames between checks of the game's state (default 60)")
      ->check(CLI::Range(1, 100000000));
  cli.add_option("--replay", run.replayFile,
                 "Play a recorded session again, headless, checking it frame by frame")
      ->check(CLI::ExistingFile);
  cli.add_flag("--window", run.replayInWindow, "With --replay: play it in the window");
  cli.add_flag("--fps-report", run.fpsReport,
               "Window: draw --frames frames in real time, then log their frame times and exit");
  cli.add_flag("--quiet", quiet, "Log only warnings and errors");

  // CLI11 reports --help and --version as exceptions derived from ParseError, so their handlers
  // must stand first; after the general one they would not be reached, and a request for help
  // would exit as a usage error.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", cli.help().c_str());
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::printf("kelvarra 0.1\n");
    return 0;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "kelvarra: %s (--help lists the options)\n", error.what());
    return app::kExitUsage;
  }
  if (const char* refusal = Refusal(cli, run)) {
    std::fprintf(stderr, "kelvarra: %s\n", refusal);
    return app::kExitUsage;
  }

  platform::log::SetQuiet(quiet);
  // A replay without --window runs headless too, so it needs the handlers as well. They go in
  // before the game is created, so a signal that comes during loading is remembered for
  // StopRequested.
  if (run.headless || (run.replayFile && !run.replayInWindow)) app::CatchStopSignals();
  run.game.dataDir = run.dataDir;
  run.game.contentDir = contentDir;
  if (run.replayFile) return PlayReplay(run);
  if (run.recordFile) return PlayRecorded(run);
  return Play(run);
}

// kelvarra: the game in a desktop window by default, or headless with --headless.

#include "app/desktop/run_desktop.h"
#include "app/headless/headless_runner.h"
#include "app/runtime/game_app.h"
#include "platform/core/log.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  CLI::App cli{"Kelvarra, a merge-defence game"};
  cli.set_version_flag("--version", "kelvarra 0.1");

  bool headless = false;
  bool quiet = false;
  app::GameOptions game;
  app::HeadlessOptions run;
  app::desktop::DesktopOptions window;
  std::optional<std::string> dataDir;
  std::string screenshot;
  std::optional<int> frames;
  std::string contentDir = game.contentDir.string();

  cli.add_flag("--headless", headless, "Run without a window, at a fixed time step");
  cli.add_option("--data-dir", dataDir, "Directory of the progress store and save files");
  cli.add_option("--seed", game.seed, "Seed of the run's random generator")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--dt", run.dt, "Headless: seconds per frame (default 1/60)")
      ->check(CLI::Range(1e-4f, 1.0f));
  cli.add_option("--frames", frames, "Frames to run (headless: after the script)")
      ->check(CLI::Range(0, 100000000));
  cli.add_option("--scene", game.scene, "Start in this scene instead of the boot scene");
  cli.add_option("--script", run.scriptFile,
                 "A script of inputs to play (window: played unseen before the first frame)")
      ->check(CLI::ExistingFile);
  cli.add_option("--dump", run.dumpFile, "Headless: write a state dump here at the end");
  cli.add_option("--screenshot", screenshot, "Window: render --frames frames, save a PNG, exit");
  cli.add_option("--width", window.width, "Window width")->check(CLI::Range(64, 8192));
  cli.add_option("--height", window.height, "Window height")->check(CLI::Range(64, 8192));
  cli.add_option("--content", contentDir, "Designer data folder")->check(CLI::ExistingDirectory);
  cli.add_option("--bot", run.bot,
                 "Headless: let a bot play (buyer: buys only; merger: buys and merges)")
      ->check(CLI::IsMember({"buyer", "merger"}));
  cli.add_option("--levels", run.levels, "Headless: level ends the bot plays")
      ->check(CLI::Range(1, 10000));
  cli.add_option("--report", run.reportFile,
                 "Headless: the bot's report, a JSON line per level end");
  cli.add_flag("--quiet", quiet, "Log only warnings and errors");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", cli.help().c_str());
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::printf("kelvarra 0.1\n");
    return 0;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "kelvarra: %s\nRun with --help for the options.\n", error.what());
    return app::kExitUsage;
  }

  platform::log::SetQuiet(quiet);
  game.dataDir = dataDir;
  game.contentDir = contentDir;
  if (!headless && !screenshot.empty() && !frames) frames = 1;

  auto created = app::GameApp::Create(game);
  if (auto* error = std::get_if<std::string>(&created)) {
    platform::log::Error("{}", *error);
    return app::kExitUsage;
  }
  app::GameApp& gameApp = *std::get<std::unique_ptr<app::GameApp>>(created);

  if (headless) {
    run.frames = frames;
    return app::RunHeadless(gameApp, run);
  }
  if (run.scriptFile) {
    // The script plays first, unseen, on a screen of the window's size.
    bool quit = false;
    const int code = app::RunScriptBeforeWindow(
        gameApp, *run.scriptFile, run.dt,
        {static_cast<float>(window.width), static_cast<float>(window.height)}, quit);
    if (code != app::kExitDone || quit) {
      gameApp.Engine().AppQuit();
      return code;
    }
  }
  window.screenshotPath = screenshot;
  if (frames) window.frames = *frames;
  return app::desktop::RunDesktop(gameApp.Engine(), window);
}

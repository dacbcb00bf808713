// desktop_demo [--screenshot FILE] [--frames N] [--width W] [--height H] [--meshes M]: the demo
// scene in a desktop window, or rendered to a PNG.

#include "app/desktop/run_desktop.h"
#include "bench/desktop/demo_scene.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/services/haptics.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

// Turns the command line into window options and a mesh count, fills an engine's active scene,
// then hands engine and options to RunDesktop, whose result is the exit code. Services go in
// before the scene is built, because its HUD needs Input.
int main(int argc, char** argv) {
  app::desktop::DesktopOptions options;
  int meshCount = 50;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // A flag in last place has no value, so it matches no branch below: a bare `--frames` ends in
    // the usage message.
    const bool hasValue = i + 1 < argc;
    if (flag == "--screenshot" && hasValue) {
      // The increment consumes the value, so the loop resumes at the next flag.
      options.screenshotPath = argv[++i];
    } else if (flag == "--frames" && hasValue) {
      options.frames = std::atoi(argv[++i]);
    } else if (flag == "--width" && hasValue) {
      options.width = std::atoi(argv[++i]);
    } else if (flag == "--height" && hasValue) {
      options.height = std::atoi(argv[++i]);
    } else if (flag == "--meshes" && hasValue) {
      meshCount = std::atoi(argv[++i]);
    } else {
      std::fprintf(
          stderr,
          "usage: %s [--screenshot FILE] [--frames N] [--width W] [--height H] [--meshes M]\n",
          argv[0]);
      // Leaves before the engine exists, so one bad argument discards those already read.
      return 2;
    }
  }
  platform::Engine engine;
  engine.AddService<platform::Input>();
  engine.AddService<platform::Audio>();
  engine.AddService<platform::Haptics>(&engine.GetClock());
  kelvarra::bench::DemoAssets assets;
  kelvarra::bench::BuildDemoScene(engine.ActiveScene(), assets, meshCount);
  return app::desktop::RunDesktop(engine, options);
}

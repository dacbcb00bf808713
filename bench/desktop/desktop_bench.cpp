// Frames per second of the desktop renderer at 540 × 960, with whatever GL the machine has
// (llvmpipe offscreen on a machine without a display): on the demo scene (meshes + HUD), and on
// the shipped main scene during a full wave. Each frame is an engine step, the scene and HUD
// drawn, and glFinish so the GPU's work is counted.

#include "app/desktop/desktop_renderer.h"
#include "app/desktop/desktop_window.h"
#include "bench/desktop/demo_scene.h"
#include "bench/shared/shipped_board.h"
#include "game/enemies/enemy.h"
#include "platform/content/content_library.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <ctime>
#include <memory>
#include <string>

namespace {

// CPU seconds used so far by all of the process's threads.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A 540 × 960 window and its renderer; both none (the benchmark skipped with the reason) when
// either cannot be made.
struct Screen {
  std::unique_ptr<app::desktop::DesktopWindow> window;
  std::unique_ptr<app::desktop::DesktopRenderer> renderer;

  static Screen Open(benchmark::State& state) {
    Screen screen;
    screen.window = app::desktop::DesktopWindow::Open({"desktop_bench", 540, 960});
    if (!screen.window) {
      state.SkipWithError("no window or GL context");
      return screen;
    }
    std::string error;
    screen.renderer = app::desktop::DesktopRenderer::Create(error);
    if (!screen.renderer) state.SkipWithError(error.c_str());
    return screen;
  }
};

void RenderFrames(benchmark::State& state, bool withHud, bool withScene) {
  Screen screen = Screen::Open(state);
  if (!screen.renderer) return;
  auto& window = screen.window;
  auto& renderer = screen.renderer;
  platform::Engine engine;
  engine.AddService<platform::Input>();
  kelvarra::bench::DemoAssets assets;
  kelvarra::bench::BuildDemoScene(engine.ActiveScene(), assets,
                                  withScene ? static_cast<int>(state.range(0)) : 0);
  for (platform::SceneObject* object : engine.ActiveScene().RootObjects()) {
    if (object->Name() == "Hud") object->SetActive(withHud);
    if (!withScene && object->Name() != "Hud") object->SetActive(false);
  }
  const platform::Vec2 drawable = window->DrawableSize();
  engine.Service<platform::Input>().SetScreenSize(drawable);
  for (auto _ : state) {
    engine.Step(1.0f / 60.0f);
    renderer->Render(engine, drawable);
    glFinish();
    window->Swap();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["parts"] = static_cast<double>(renderer->Scene().DrawnParts());
  state.counters["hud_quads"] = static_cast<double>(renderer->Hud().QuadCount());
}

void BM_SceneAndHud(benchmark::State& state) {
  RenderFrames(state, true, true);
}
void BM_SceneOnly(benchmark::State& state) {
  RenderFrames(state, false, true);
}
void BM_HudOnly(benchmark::State& state) {
  RenderFrames(state, true, false);
}

// One frame as the window shows it: a step, the scene drawn and finished, the buffers swapped.
void DrawFrame(platform::Engine& engine, app::desktop::DesktopWindow& window,
               app::desktop::DesktopRenderer& renderer, platform::Vec2 drawable) {
  engine.Step(kelvarra::bench::ShippedBoard::kDt);
  renderer.Render(engine, drawable);
  glFinish();
  window.Swap();
}

// The shipped main scene during a wave: a full board of mixed levels firing at Arg enemies on the
// field (given health enough to outlive the run), with the HUD. 8 is a wave at its height (one
// is released every two seconds and takes about sixteen to cross the field); 20 is the whole
// wave at once. The second Arg turns the edge smoothing on (1) or off (0), as the window's
// QualityGovernor does when frames run late.
void BM_ShippedWave(benchmark::State& state) {
  Screen screen = Screen::Open(state);
  if (!screen.renderer) return;
  auto& window = screen.window;
  auto& renderer = screen.renderer;
  const platform::Vec2 drawable = window->DrawableSize();
  renderer->SetSmoothEdges(state.range(1) != 0);
  kelvarra::bench::ShippedBoard board({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 3}, drawable);
  if (!board.Error().empty()) {
    state.SkipWithError(board.Error().c_str());
    return;
  }
  const platform::ObjectTemplate* enemy = board.App().Content().Template("enemy");
  if (!enemy) {
    state.SkipWithError("no enemy template");
    return;
  }
  platform::Scene& scene = board.Engine().ActiveScene();
  const auto wave = static_cast<int>(state.range(0));
  for (int i = 0; i < wave; ++i) {
    const platform::Vec3 at{-4.0f + static_cast<float>(i % 8), 0.0f,
                            12.0f + 17.0f * static_cast<float>(i) / static_cast<float>(wave)};
    auto* walker = scene.Instantiate(*enemy, at, glm::angleAxis(glm::pi<float>(), platform::kUp))
                       .Get<game::Enemy>();
    walker->SetMaxHealth(1'000'000'000);
    walker->WalkSpeed = 0.3f;
  }
  // Two seconds of the wave unseen, so every tower fires and the projectiles are in flight,
  // then a few frames drawn to settle the driver.
  board.Step(120);
  for (int i = 0; i < 10; ++i)
    DrawFrame(board.Engine(), *window, *renderer, drawable);
  const double cpuBefore = ProcessCpuSeconds();
  // Under callgrind started with --instr-atstart=no, only the timed frames are counted, every
  // thread's instructions (the driver's rasterisers too); a single one with
  // --benchmark_min_time=0.001.
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state)
    DrawFrame(board.Engine(), *window, *renderer, drawable);
  CALLGRIND_STOP_INSTRUMENTATION;
  // Every thread's time, the driver's rasterisers included: on two free cores a frame takes at
  // least half of it.
  state.counters["cpu_ms_per_frame"] =
      (ProcessCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["parts"] = static_cast<double>(renderer->Scene().DrawnParts());
  state.counters["triangles"] = static_cast<double>(renderer->Scene().DrawnTriangles());
  state.counters["draws"] = static_cast<double>(renderer->Scene().DrawCalls());
  state.counters["hud_quads"] = static_cast<double>(renderer->Hud().QuadCount());
}

BENCHMARK(BM_SceneAndHud)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneOnly)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HudOnly)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShippedWave)
    ->ArgsProduct({{8, 20}, {1, 0}})
    ->ArgNames({"enemies", "smoothing"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

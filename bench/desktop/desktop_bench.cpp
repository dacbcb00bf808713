// Frames per second of the desktop renderer on the demo scene (meshes + HUD) at 540 × 960, with
// whatever GL the machine has (llvmpipe offscreen on a machine without a display). Each frame
// is an engine step, the scene and HUD drawn, and glFinish so the GPU's work is counted.

#include "app/desktop/desktop_renderer.h"
#include "app/desktop/desktop_window.h"
#include "bench/desktop/demo_scene.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void RenderFrames(benchmark::State& state, bool withHud, bool withScene) {
  auto window = app::desktop::DesktopWindow::Open({"desktop_bench", 540, 960});
  if (!window) {
    state.SkipWithError("no window or GL context");
    return;
  }
  std::string error;
  auto renderer = app::desktop::DesktopRenderer::Create(error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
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

BENCHMARK(BM_SceneAndHud)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneOnly)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HudOnly)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

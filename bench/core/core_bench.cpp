// Frame cost of the engine core: every-frame hooks, instantiation and destruction.

#include "platform/core/engine.h"

#include <benchmark/benchmark.h>

namespace {

using platform::Engine;
using platform::SceneObject;

class Spinner : public platform::Behaviour {
 public:
  void OnFrame() override { Object().Rotate({0.0f, 90.0f * DeltaTime(), 0.0f}); }
};

void FrameWith1000Behaviours(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) engine.ActiveScene().CreateObject("spinner").Add<Spinner>();
  // One step outside the timing keeps the first-frame work of the new behaviours out of the
  // measured loop.
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(FrameWith1000Behaviours);

void InstantiateDestroyChurn(benchmark::State& state) {
  Engine engine;
  // Each effect is two objects, the root and its spark, with a Spinner on both, so 100 effects a
  // frame create 200 objects.
  platform::CodeTemplate effect("effect", [](platform::Scene& scene, SceneObject* parent) {
    SceneObject& root = scene.CreateObject("effect", parent);
    root.Add<Spinner>();
    scene.CreateObject("spark", &root).Add<Spinner>();
    return &root;
  });
  const int perFrame = static_cast<int>(state.range(0));
  for (auto _ : state) {
    platform::Scene& scene = engine.ActiveScene();
    for (int i = 0; i < perFrame; ++i) {
      // The delay of 0.1 spans about six steps of 1/60, so effects pile up until as many go as
      // come: with 10 a frame, some 60 are alive at once.
      scene.Destroy(scene.Instantiate(effect, {0, 0, 0}, {1, 0, 0, 0}), 0.1f);
    }
    engine.Step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(InstantiateDestroyChurn)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();

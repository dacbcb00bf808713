// Cost of the physics step and queries at the size of a busy level: 100 static colliders (the
// board, towers, enemies, scenery) and 200 projectiles moving as kinematic triggers.

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using platform::Engine;
using platform::SceneObject;
using platform::Vec3;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kStatics = 100;
constexpr int kShots = 200;

// Circles the field's centre at a fixed speed, so that shots cross the statics without jumps.
class Circler : public platform::Behaviour {
 public:
  Circler(float radius, float speed, float phase, float height)
      : radius_(radius), angularSpeed_(speed / radius), angle_(phase), height_(height) {}
  void OnFrame() override {
    angle_ += angularSpeed_ * DeltaTime();
    Object().SetPosition({radius_ * std::cos(angle_), height_, radius_ * std::sin(angle_)});
  }

 private:
  float radius_;
  float angularSpeed_;
  float angle_;
  float height_;
};

class EnterCounter : public platform::Behaviour {
 public:
  void OnTriggerEnter(platform::Collider&) override { ++enters; }
  int enters = 0;
};

// A 10 x 10 grid of boxes and capsules, 4 units apart, around the origin.
std::vector<EnterCounter*> BuildStatics(platform::Scene& scene) {
  std::vector<EnterCounter*> counters;
  for (int i = 0; i < kStatics; ++i) {
    SceneObject& object = scene.CreateObject("Static");
    object.SetPosition({(i % 10 - 4.5f) * 4.0f, 1.0f, (i / 10 - 4.5f) * 4.0f});
    if (i % 2 == 0) {
      object.Add<platform::BoxCollider>().size = {1.5f, 2.0f, 1.5f};
    } else {
      object.Add<platform::CapsuleCollider>().radius = 0.4f;
    }
    counters.push_back(&object.Add<EnterCounter>());
  }
  return counters;
}

// Pseudo-random numbers in [0, 1) that need no engine.
float Unit(int i, int salt) {
  const uint32_t h = (uint32_t(i) * 2654435761u) ^ (uint32_t(salt) * 40503u);
  return float((h ^ (h >> 13)) % 10000u) / 10000.0f;
}

void KinematicTriggersAmongStatics(benchmark::State& state) {
  Engine engine;
  platform::Scene& scene = engine.ActiveScene();
  const std::vector<EnterCounter*> counters = BuildStatics(scene);
  const float speed = static_cast<float>(state.range(0));
  for (int i = 0; i < kShots; ++i) {
    SceneObject& shot = scene.CreateObject("Shot");
    shot.Add<Circler>(2.0f + 20.0f * Unit(i, 1), speed, 6.283f * Unit(i, 2), 0.5f + Unit(i, 3));
    auto& sphere = shot.Add<platform::SphereCollider>();
    sphere.radius = 0.2f;
    sphere.isTrigger = true;
  }
  // Enough steps to reach steady motion; the enters counted in them are the same in every run,
  // so a change to the engine that keeps behaviour leaves them as they were.
  for (int i = 0; i < 120; ++i)
    engine.Step(kStep);
  int entersBefore = 0;
  for (const EnterCounter* counter : counters)
    entersBefore += counter->enters;
  state.counters["warmup_enters"] = entersBefore;

  for (auto _ : state)
    engine.Step(kStep);

  int enters = -entersBefore;
  for (const EnterCounter* counter : counters)
    enters += counter->enters;
  state.SetItemsProcessed(state.iterations() * kShots);
  state.counters["enters/step"] = double(enters) / double(state.iterations());
}
// 6 units/s stays within the shots' radius each frame; 60 units/s sweeps every shot every frame.
BENCHMARK(KinematicTriggersAmongStatics)->Arg(6)->Arg(60)->Unit(benchmark::kMicrosecond);

// The statics and 200 resting shots, for the queries.
platform::PhysicsWorld& QueryScene(Engine& engine) {
  platform::Scene& scene = engine.ActiveScene();
  BuildStatics(scene);
  for (int i = 0; i < kShots; ++i) {
    SceneObject& shot = scene.CreateObject("Shot");
    shot.SetPosition({40.0f * Unit(i, 4) - 20.0f, 0.5f + Unit(i, 5), 40.0f * Unit(i, 6) - 20.0f});
    auto& sphere = shot.Add<platform::SphereCollider>();
    sphere.radius = 0.2f;
    sphere.isTrigger = true;
  }
  engine.Step(kStep);
  return scene.System<platform::PhysicsWorld>();
}

void OverlapSphere1000(benchmark::State& state) {
  Engine engine;
  platform::PhysicsWorld& physics = QueryScene(engine);
  size_t found = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const Vec3 centre{40.0f * Unit(i, 7) - 20.0f, 1.0f, 40.0f * Unit(i, 8) - 20.0f};
      found += physics.OverlapSphere(centre, 2.0f).size();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["found/query"] = double(found) / double(state.iterations() * 1000);
}
BENCHMARK(OverlapSphere1000)->Unit(benchmark::kMicrosecond);

void Raycast1000(benchmark::State& state) {
  Engine engine;
  platform::PhysicsWorld& physics = QueryScene(engine);
  size_t hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // A touch ray: from a camera above and behind the board, down through a board point.
      const Vec3 target{40.0f * Unit(i, 9) - 20.0f, 0.0f, 40.0f * Unit(i, 10) - 20.0f};
      const Vec3 camera{0.0f, 30.0f, -40.0f};
      hits += physics
                  .Raycast(camera, target - camera, std::numeric_limits<float>::infinity(),
                           platform::LayerBit(platform::kIgnoreRaycastLayer))
                  .has_value();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["hits/ray"] = double(hits) / double(state.iterations() * 1000);
}
BENCHMARK(Raycast1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Frames of a level, simulated headless on one core: a normal level (12 towers of levels 1-5, a
// wave of 20 enemies) and a heavy one (30 towers of levels 3-8, 300 enemies, about 500
// projectiles in flight). Reports frames per second, the share of physics and of the game's own
// steps, and heap allocations per frame in steady fire. A third measures the frame in which ten
// enemies die at once, each kill counted by the task list and saved to its file.

#include "app/runtime/engine_services.h"
#include "game/board/tower.h"
#include "game/enemies/bullet.h"
#include "game/enemies/bullet_pool.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/wall.h"
#include "game/flow/ui.h"
#include "game/meta/task.h"
#include "game/meta/tasks.h"
#include "game/presentation/sound_player.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/storage/file_io.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

// The replacements take memory from malloc and give it back with free. Once they are inlined
// into code that deletes what `new` made, GCC's optimiser sees free called on memory from
// operator new and warns, not knowing that this operator new is malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using platform::CodeTemplate;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

struct Level {
  struct Options {
    int towers;
    int minLevel;
    int maxLevel;
    int enemies;
    float reload;
  };

  explicit Level(const Options& options)
      : dataDir(std::filesystem::temp_directory_path() /
                ("kelvarra-bench-" + std::to_string(reinterpret_cast<uintptr_t>(this)))) {
    std::filesystem::create_directories(dataDir);
    app::AddEngineServices(engine, dataDir);
    projectile = std::make_unique<CodeTemplate>("bullet", [](Scene& scene, SceneObject* parent) {
      SceneObject& object = scene.CreateObject("Bullet", parent);
      auto& collider = object.Add<platform::SphereCollider>();
      collider.radius = 0.15f;
      collider.isTrigger = true;
      auto& bullet = object.Add<game::Bullet>();
      bullet.BulletSpeed = 20.0f;
      bullet.RocketExplosionRadius = 1.5f;
      bullet.BulletTransform = &object;
      return &object;
    });
    for (int level = 1; level <= 10; ++level) {
      stats.push_back(std::make_unique<game::TowerStats>());
      stats.back()->ReloadTime = options.reload;
      stats.back()->BulletDamage = level;
      stats.back()->RocketDamage = level;
    }

    Scene& scene = engine.ActiveScene();
    Scene::CreationBatch batch(scene);
    SceneObject& controller = scene.CreateObject("Controller");
    auto& ui = controller.Add<game::UI>();
    ui.tasks = &controller.Add<game::Tasks>();
    scene.CreateObject("EnemyManager").Add<game::EnemyManager>();
    SceneObject& sound = scene.CreateObject("Sound");
    sound.Add<game::SoundPlayer>().audioSource = &sound.Add<platform::AudioSource>();
    // A ring of walls spends the projectiles that miss.
    for (int side = 0; side < 4; ++side) {
      SceneObject& wall = scene.CreateObject("Wall");
      wall.SetPosition({side == 0   ? 40.0f
                        : side == 1 ? -40.0f
                                    : 0.0f,
                        0.0f,
                        side == 2   ? 40.0f
                        : side == 3 ? -40.0f
                                    : 0.0f});
      wall.Add<platform::BoxCollider>().size = side < 2 ? Vec3(1, 20, 80) : Vec3(80, 20, 1);
      wall.Add<game::Wall>();
    }
    for (int i = 0; i < options.towers; ++i) {
      const int level = options.minLevel + i % (options.maxLevel - options.minLevel + 1);
      MakeTower({static_cast<float>(i % 6) * 2.0f - 5.0f, 0.0f, static_cast<float>(i / 6) * 2.0f},
                level);
    }
    for (int i = 0; i < options.enemies; ++i) {
      const float angle = static_cast<float>(i) * 0.7f;
      MakeEnemy({std::sin(angle) * 18.0f, 0.0f, 6.0f + std::abs(std::cos(angle)) * 15.0f});
    }
  }

  ~Level() {
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  void MakeTower(Vec3 at, int level) {
    Scene& scene = engine.ActiveScene();
    SceneObject& root = scene.CreateObject("Tower");
    root.SetPosition(at);
    SceneObject& top = scene.CreateObject("Top", &root);
    top.SetLocalPosition({0, 1, 0});
    SceneObject& head = scene.CreateObject("Head", &top);
    SceneObject& muzzle = scene.CreateObject("Muzzle", &head);
    muzzle.SetLocalPosition({0, 0, 0.8f});
    auto& tower = root.Add<game::Tower>();
    tower.TowerLevel = level;
    tower._TowerAttackType =
        level % 3 == 0 ? game::TowerAttackType::Rocket : game::TowerAttackType::DoubleBullet;
    tower.towerStats = stats[level - 1].get();
    tower.MainTower = &top;
    tower.Gun = &head;
    tower.Bullet = projectile.get();
    tower.Rocket = projectile.get();
    tower.BulletSpawnPosition1 = tower.BulletSpawnPosition2 = &muzzle;
    tower.RocketSpawnPosition1 = tower.RocketSpawnPosition2 = &muzzle;
  }

  void MakeEnemy(Vec3 at) {
    SceneObject& object = engine.ActiveScene().CreateObject("Enemy");
    object.SetPosition(at);
    object.SetEulerAngles({0, 90, 0});  // walks across the field, never reaching the board
    auto& collider = object.Add<platform::CapsuleCollider>();
    collider.radius = 0.4f;
    auto& enemy = object.Add<game::Enemy>();
    enemy.Health = 1 << 30;    // stands the whole run
    enemy.WalkSpeed = 0.001f;  // walks, but stays on the field for the whole run
    enemy.EnemyTransform = &object;
    enemy.EnemyCollider = &collider;
  }

  // Health taken from the enemies so far: the same run gives the same figure.
  int64_t DamageDealt() {
    int64_t total = 0;
    for (auto* enemy : engine.ActiveScene().FindAll<game::Enemy>())
      total += (1 << 30) - enemy->Health;
    return total;
  }

  // Projectiles in all the towers' pools, in flight or spent.
  size_t PoolSize() {
    size_t count = 0;
    for (auto* pool : engine.ActiveScene().FindAll<game::BulletPool>())
      count += pool->Bullets.size() + pool->Rockets.size();
    return count;
  }

  int InFlight() {
    int count = 0;
    for (auto* b : engine.ActiveScene().FindAll<game::Bullet>())
      count += b->isActive ? 1 : 0;
    return count;
  }

  std::filesystem::path dataDir;
  platform::Engine engine{7};
  std::unique_ptr<CodeTemplate> projectile;
  std::vector<std::unique_ptr<game::TowerStats>> stats;
};

void Run(benchmark::State& state, const Level::Options& options) {
  Level level(options);
  constexpr float kDt = 1.0f / 60.0f;
  for (int i = 0; i < 600; ++i)
    level.engine.Step(kDt);  // reach steady fire
  state.counters["warmup_damage"] = static_cast<double>(level.DamageDealt());
  const size_t projectilesBefore = level.PoolSize();
  const uint64_t allocationsBefore = allocations.load();
  double physicsSeconds = 0.0;
  platform::Scene* scene = &level.engine.ActiveScene();
  for (auto _ : state) {
    // The engine's frame, with the physics step timed apart.
    platform::Engine& engine = level.engine;
    engine.GetClock().Advance(kDt);
    scene->RunStarts();
    scene->RunFrameHooks();
    scene->RunRoutines();
    const auto before = std::chrono::steady_clock::now();
    scene->RunPhysics();
    physicsSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    scene->RunLate();
    scene->ApplyDestructions();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["physics_us"] = physicsSeconds / frames * 1e6;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - allocationsBefore) / frames;
  state.counters["in_flight"] = level.InFlight();
  // Projectiles the towers' pools had to make during the timed frames.
  state.counters["new_projectiles_per_frame"] =
      static_cast<double>(level.PoolSize() - projectilesBefore) / frames;
}

void NormalLevel(benchmark::State& state) {
  Run(state, {12, 1, 5, 20, 1.0f});
}
void HeavyLevel(benchmark::State& state) {
  Run(state, {30, 3, 8, 300, 0.1f});
}

// Deals every live enemy a lethal hit in the frame it is armed for, as a volley would.
class Reaper : public platform::Behaviour {
 public:
  bool armed = false;
  void OnFrame() override {
    if (!armed) return;
    armed = false;
    for (auto* enemy : GetScene().FindAll<game::Enemy>())
      enemy->TakeDamage(1 << 30);
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}
double Min(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Ten enemies die in one frame; each kill reaches the task list, which rewrites SaveTasks.txt (an
// atomic replace: temporary file, fsync, rename, fsync of the directory, after linking the version
// it replaces as SaveTasks.txt.previous). The time is the whole frame, the store's flush of the
// paid coins included. Counters: the frame's min and median, and one save of the list alone next
// to the same bytes written plainly (no sync, no rename), which is what the durability costs.
void TenKillsInOneFrame(benchmark::State& state) {
  Level level({0, 1, 1, 0, 1.0f});
  platform::Scene& scene = level.engine.ActiveScene();
  game::Tasks& tasks = *scene.Find<game::Tasks>();
  Reaper* reaper = nullptr;
  {
    Scene::CreationBatch batch(scene);
    reaper = &scene.CreateObject("Reaper").Add<Reaper>();
    for (int i = 0; i < 3; ++i) {
      SceneObject& row = scene.CreateObject("Row" + std::to_string(i));
      auto& task = row.Add<game::Task>();
      task.TaskText = &scene.CreateObject("Text", &row).Add<platform::Text>();
      task.ProgresText = &scene.CreateObject("Progress", &row).Add<platform::Text>();
      task.ProgressSlider = &scene.CreateObject("Bar", &row).Add<platform::Slider>();
      task.RewardValueText = &scene.CreateObject("Reward", &row).Add<platform::Text>();
      task.ClaimReward = &scene.CreateObject("Claim", &row);
      task.ValueToDoneTask = 1 << 30;  // counts on for the whole run
      tasks.tasks.push_back(&task);
    }
  }
  constexpr float kDt = 1.0f / 60.0f;
  level.engine.Step(kDt);

  std::vector<double> frames;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i)
      level.MakeEnemy({static_cast<float>(i) - 5.0f, 0.0f, 20.0f});
    level.engine.Step(kDt);  // the enemies start
    reaper->armed = true;
    const auto before = std::chrono::steady_clock::now();
    level.engine.Step(kDt);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    state.SetIterationTime(seconds);
    frames.push_back(seconds);
  }
  if (!scene.FindAll<game::Enemy>().empty()) state.SkipWithError("an enemy survived its frame");

  std::vector<double> saves;
  std::vector<double> plainWrites;
  const std::filesystem::path plainPath = level.dataDir / "plain.txt";
  const std::string text = platform::ReadFile(tasks.SavePath()).value_or("");
  for (int i = 0; i < 200; ++i) {
    auto before = std::chrono::steady_clock::now();
    tasks.SaveTasksDATA();
    saves.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    before = std::chrono::steady_clock::now();
    std::ofstream(plainPath, std::ios::binary | std::ios::trunc) << text;
    plainWrites.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
  }
  state.counters["frame_min_us"] = Min(frames) * 1e6;
  state.counters["frame_median_us"] = Median(frames) * 1e6;
  state.counters["save_min_us"] = Min(saves) * 1e6;
  state.counters["save_median_us"] = Median(saves) * 1e6;
  state.counters["plain_write_median_us"] = Median(plainWrites) * 1e6;
  state.counters["kills_counted_per_frame"] =
      static_cast<double>(tasks.tasks[1]->Progres) / static_cast<double>(frames.size());
}

BENCHMARK(NormalLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeavyLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(TenKillsInOneFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Frames of a level, simulated headless on one core: a normal level (12 towers of levels 1-5, a
// wave of 20 enemies) and a heavy one (30 towers of levels 3-8, 300 enemies, about 500
// projectiles in flight), also with more or fewer projectiles. Each frame is the engine's whole
// step, the services' hooks included. Reports frames per second, the median and 99th percentile
// frame, the share of physics, and heap allocations per frame in steady fire, counted at the
// allocator (bench/game/malloc_count.h). A third measures the frame in which ten
// enemies die at once, each kill counted by the task list and saved to its file. A hazard level
// measures the skills: mines left to accumulate batch after batch, and enemies walking through
// spikes, acid and flame throwers.

#include "app/runtime/engine_services.h"
#include "bench/game/malloc_count.h"
#include "game/board/tower.h"
#include "game/common/keys.h"
#include "game/enemies/bullet.h"
#include "game/enemies/bullet_pool.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/wall.h"
#include "game/flow/ui.h"
#include "game/meta/task.h"
#include "game/meta/tasks.h"
#include "game/presentation/sound_player.h"
#include "game/skills/acid.h"
#include "game/skills/frame.h"
#include "game/skills/mine.h"
#include "game/skills/skills.h"
#include "game/skills/spikes.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/storage/file_io.h"
#include "platform/storage/prefs_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using platform::CodeTemplate;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}
double Min(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}
// The value that `share` of the values do not exceed (0.99: the 99th percentile).
double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return 0.0;
  return values[std::min(values.size() - 1, static_cast<size_t>(share * double(values.size())))];
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Frame times kept per run; storage reserved before the timed frames, so keeping them allocates
// nothing.
constexpr size_t kKeptFrames = size_t{1} << 20;

// The physics step's share of a frame: scene systems step in the order they were made, so one made
// before the physics world notes when the step begins and one made after it adds up its time.
class PhysicsBegins final : public platform::SceneSystem {
 public:
  explicit PhysicsBegins(Scene& /*scene*/) {}
  void PhysicsStep(float /*dt*/) override { began = std::chrono::steady_clock::now(); }
  std::chrono::steady_clock::time_point began;
};
class PhysicsEnds final : public platform::SceneSystem {
 public:
  explicit PhysicsEnds(Scene& scene) : begins_(scene.System<PhysicsBegins>()) {}
  void PhysicsStep(float /*dt*/) override { seconds += SecondsSince(begins_.began); }
  double seconds = 0.0;

 private:
  PhysicsBegins& begins_;
};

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
      object.SetLayer(platform::kProjectileLayer);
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
    scene.System<PhysicsBegins>();
    scene.System<platform::PhysicsWorld>();
    scene.System<PhysicsEnds>();
    Scene::CreationBatch batch(scene);
    SceneObject& camera = scene.CreateObject("Camera");
    camera.SetPosition({0.0f, 20.0f, -12.0f});
    camera.SetEulerAngles({50.0f, 0.0f, 0.0f});
    camera.Add<platform::Camera>().main = true;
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
    // Up to 30 places on a board of six by five; past 30 towers a second stands on each place, so
    // that more towers fire more shots from the same muzzles over the same field.
    for (int i = 0; i < options.towers; ++i) {
      const int level = options.minLevel + i % (options.maxLevel - options.minLevel + 1);
      const int place = i % 30;
      MakeTower(
          {static_cast<float>(place % 6) * 2.0f - 5.0f, 0.0f, static_cast<float>(place / 6) * 2.0f},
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

  // A camera shake that outlasts the run, so that its late step works in every frame. Started
  // after the warm-up, whose damage it would change: its noise draws on the engine's generator.
  void StartShake() {
    platform::CameraShake::OnMainCamera(engine.ActiveScene())->ShakeOnce(1.0f, 5.0f, 0.1f, 1e6f);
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
    if (pools.empty()) pools = engine.ActiveScene().FindAll<game::BulletPool>();
    size_t count = 0;
    for (const game::BulletPool* pool : pools)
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
  std::vector<game::BulletPool*> pools;  // the towers', once they have started
};

// Timed frames stepped in this process, over every run of every benchmark.
uint64_t framesStepped = 0;

// One whole timed frame of the engine. Apart, so that callgrind can count its instructions alone
// (--toggle-collect='*StepFrame*'); their total over `frames_stepped` is a frame's.
[[gnu::noinline]] void StepFrame(platform::Engine& engine) {
  engine.Step(kFrameSeconds);
  ++framesStepped;
}

// How often the projectiles in flight are counted between timed frames. A steady frame is one in
// which no pool had to make a projectile (see `new_projectiles_per_frame`).
constexpr int kCountEvery = 8;

void Run(benchmark::State& state, const Level::Options& options) {
  Level level(options);
  for (int i = 0; i < 600; ++i)
    level.engine.Step(kFrameSeconds);  // reach steady fire
  state.counters["warmup_damage"] = static_cast<double>(level.DamageDealt());
  level.StartShake();
  const size_t projectilesBefore = level.PoolSize();
  PhysicsEnds& physics = level.engine.ActiveScene().System<PhysicsEnds>();
  physics.seconds = 0.0;
  std::vector<double> frameSeconds;
  frameSeconds.reserve(kKeptFrames);
  double totalSeconds = 0.0;
  uint64_t allocations = 0;
  // Frames in which no pool made a projectile, and their allocations.
  uint64_t steadyFrames = 0;
  uint64_t steadyAllocations = 0;
  int64_t inFlight = 0;
  int64_t counts = 0;
  int64_t frame = 0;
  // Only the frame is timed and its allocations counted; looking at the pools is not.
  for (auto _ : state) {
    const size_t poolBefore = level.PoolSize();
    const uint64_t allocationsBefore = kelvarra::bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    StepFrame(level.engine);
    const double seconds = SecondsSince(start);
    const uint64_t made = kelvarra::bench::AllocationCount() - allocationsBefore;
    state.SetIterationTime(seconds);
    allocations += made;
    if (level.PoolSize() == poolBefore) {
      ++steadyFrames;
      steadyAllocations += made;
    }
    totalSeconds += seconds;
    if (frameSeconds.size() < frameSeconds.capacity()) frameSeconds.push_back(seconds);
    if (++frame % kCountEvery == 0) {
      inFlight += level.InFlight();
      ++counts;
    }
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = frames / totalSeconds;
  state.counters["frame_median_us"] = Median(frameSeconds) * 1e6;
  state.counters["frame_p99_us"] = Percentile(frameSeconds, 0.99) * 1e6;
  state.counters["physics_us"] = physics.seconds / frames * 1e6;
  if (kelvarra::bench::CountsAllocations()) {
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["steady_allocs_per_frame"] =
        steadyFrames > 0 ? static_cast<double>(steadyAllocations) / double(steadyFrames) : 0.0;
  }
  state.counters["in_flight"] =
      counts > 0 ? static_cast<double>(inFlight) / static_cast<double>(counts) : level.InFlight();
  state.counters["frames_stepped"] = static_cast<double>(framesStepped);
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
// The heavy level with about N projectiles in flight (Arg N): towers, which fire as often as they
// can, in proportion. Frame time or instructions over `in_flight` is the cost of a projectile.
void HeavyLevelProjectiles(benchmark::State& state) {
  constexpr double kInFlightPerTower = 520.0 / 30.0;  // the heavy level's
  const int towers = static_cast<int>(std::lround(double(state.range(0)) / kInFlightPerTower));
  Run(state, {towers, 3, 8, 300, 0.1f});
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

// Ten enemies die in one frame; each kill reaches the task list, which rewrites SaveTasks.txt
// through the engine's writer of kept files (the version it replaces linked as
// SaveTasks.txt.previous, a temporary file renamed over it; the syncs follow on the writer's
// thread). The time is the whole frame, the store's flush of the paid coins included. Counters:
// the frame's min, median and 99th percentile, and one save of the list alone (min, median, 99th
// percentile) next to the same bytes written plainly (no rename, no previous version).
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
  level.engine.Step(kFrameSeconds);

  std::vector<double> frames;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i)
      level.MakeEnemy({static_cast<float>(i) - 5.0f, 0.0f, 20.0f});
    level.engine.Step(kFrameSeconds);  // the enemies start
    reaper->armed = true;
    const auto before = std::chrono::steady_clock::now();
    level.engine.Step(kFrameSeconds);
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
  state.counters["frame_p99_us"] = Percentile(frames, 0.99) * 1e6;
  state.counters["save_min_us"] = Min(saves) * 1e6;
  state.counters["save_median_us"] = Median(saves) * 1e6;
  state.counters["save_p99_us"] = Percentile(saves, 0.99) * 1e6;
  state.counters["plain_write_median_us"] = Median(plainWrites) * 1e6;
  state.counters["kills_counted_per_frame"] =
      static_cast<double>(tasks.tasks[1]->Progres) / static_cast<double>(frames.size());
}

// With KELVARRA_BENCH_FRAMES=N in the environment, each level runs exactly N timed frames, the
// same frames every run: what an instruction count under callgrind needs to compare two builds.
void FramesWhenAsked(benchmark::internal::Benchmark* benchmark) {
  if (const char* frames = std::getenv("KELVARRA_BENCH_FRAMES")) {
    benchmark->Iterations(std::max(1, std::atoi(frames)));
  }
}

BENCHMARK(NormalLevel)->UseManualTime()->Apply(FramesWhenAsked)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeavyLevel)->UseManualTime()->Apply(FramesWhenAsked)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeavyLevelProjectiles)
    ->UseManualTime()
    ->Apply(FramesWhenAsked)
    ->Arg(150)
    ->Arg(300)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(TenKillsInOneFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Enemies walking on a loop through a row of spikes, three acid pools and three flame throwers,
// while the skill controller keeps dropping batches of mines on a patch of field they never
// cross, so the mines stand and pile up.
struct HazardLevel {
  explicit HazardLevel(int mineBatches)
      : dataDir(std::filesystem::temp_directory_path() /
                ("kelvarra-bench-hazards-" + std::to_string(reinterpret_cast<uintptr_t>(this)))),
        mine("mine", [](Scene& scene, SceneObject* parent) {
          SceneObject& object = scene.CreateObject("Mine", parent);
          auto& trigger = object.Add<platform::SphereCollider>();
          trigger.isTrigger = true;
          trigger.radius = 0.6f;
          trigger.centre = {0.0f, 0.7f, 0.0f};
          object.Add<game::Mine>();
          return &object;
        }) {
    std::filesystem::create_directories(dataDir);
    app::AddEngineServices(engine, dataDir);
    engine.Service<platform::PrefsStore>().SetInt(game::keys::kSelectedSkill,
                                                  static_cast<int>(game::SkillType::Mines));
    Scene& scene = engine.ActiveScene();
    {
      Scene::CreationBatch batch(scene);
      SceneObject& controller = scene.CreateObject("Controller");
      controller.Add<game::UI>().tasks = &controller.Add<game::Tasks>();
      scene.CreateObject("EnemyManager").Add<game::EnemyManager>();
      auto& spawner = scene.CreateObject("EnemySpawner").Add<game::EnemySpawner>();
      spawner.CountToSpawn = 1 << 30;  // no template: it releases nothing
      skills = &scene.CreateObject("Skills").Add<game::Skills>();
      skills->Mine = &mine;
      skills->minSpawnPos = {-30.0f, 0.0f, 5.0f};
      skills->maxSpawnPos = {-15.0f, 0.0f, 30.0f};
    }
    SceneObject& spikes = scene.CreateObject("Spikes");
    spikes.SetPosition({4.0f, 0.0f, 20.0f});
    auto& row = spikes.Add<platform::BoxCollider>();
    row.isTrigger = true;
    row.size = {10.0f, 1.2f, 1.2f};
    row.centre = {0.0f, 0.8f, 0.0f};
    spikes.Add<game::Spikes>();
    for (int i = 0; i < 3; ++i) {
      SceneObject& acid = scene.CreateObject("Acid");
      acid.SetPosition({1.0f + 3.0f * static_cast<float>(i), 0.0f, 14.0f});
      acid.Add<game::Acid>().Radius = 1.5f;
      SceneObject& flame = scene.CreateObject("FlameThrower");
      flame.SetPosition({1.0f + 3.0f * static_cast<float>(i), 0.0f, 8.0f});
      auto& cone = flame.Add<platform::BoxCollider>();
      cone.isTrigger = true;
      cone.size = {1.4f, 1.6f, 3.8f};
      cone.centre = {0.0f, 1.0f, 2.6f};
      auto& burner = flame.Add<game::Frame>();
      burner.RotationSpeed = 60.0f;
      burner.eulersDirection = {0.0f, 1.0f, 0.0f};
    }
    for (int i = 0; i < 40; ++i) {
      SceneObject& object = scene.CreateObject("Enemy");
      object.SetPosition({static_cast<float>(i % 9), 0.0f, 2.0f + 0.7f * static_cast<float>(i)});
      object.SetEulerAngles({0, 180, 0});
      auto& collider = object.Add<platform::CapsuleCollider>();
      collider.radius = 0.5f;
      collider.centre = {0.0f, 1.0f, 0.0f};
      auto& enemy = object.Add<game::Enemy>();
      enemy.Health = 1 << 30;
      enemy.WalkSpeed = 2.0f;
      enemy.EnemyTransform = &object;
      enemy.EnemyCollider = &collider;
      enemies.push_back(&object);
    }
    // The mines' batches come 20 s and three frames apart; quarter-second frames get there fast.
    while (Mines() < static_cast<size_t>(3 * mineBatches))
      Step(0.25f);
    // The field is held at that many mines while the frames are timed: the controller goes, and
    // its placement routine with it; the mines it placed stay.
    scene.Destroy(skills->Object());
    skills = nullptr;
    Step(0.25f);
  }

  ~HazardLevel() {
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  // One frame of the engine, as Run steps the other levels; enemies that have walked past the
  // hazards go round to the far end again.
  void Step(float dt) {
    engine.Step(dt);
    WalkRound();
  }
  void WalkRound() {
    for (const auto& enemy : enemies) {
      if (enemy && enemy->Position().z < 0.0f) {
        enemy->Translate({0, 0, 30.0f}, platform::Space::kWorld);
      }
    }
  }

  size_t Mines() { return engine.ActiveScene().FindAll<game::Mine>().size(); }

  int64_t DamageDealt() {
    int64_t total = 0;
    for (auto* enemy : engine.ActiveScene().FindAll<game::Enemy>())
      total += (1 << 30) - enemy->Health;
    return total;
  }

  std::filesystem::path dataDir;
  platform::Engine engine{7};
  CodeTemplate mine;
  game::Skills* skills = nullptr;
  std::vector<platform::Ref<SceneObject>> enemies;
};

void SkillHazards(benchmark::State& state) {
  HazardLevel level(static_cast<int>(state.range(0)));
  const int64_t damageBefore = level.DamageDealt();
  const uint64_t allocationsBefore = kelvarra::bench::AllocationCount();
  for (auto _ : state) {
    StepFrame(level.engine);
    level.WalkRound();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  if (kelvarra::bench::CountsAllocations()) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(kelvarra::bench::AllocationCount() - allocationsBefore) / frames;
  }
  state.counters["mines"] = static_cast<double>(level.Mines());
  // Mines whose triggers overlap touch each other: the physics' share grows with their density.
  state.counters["touching_pairs"] = static_cast<double>(
      level.engine.ActiveScene().System<platform::PhysicsWorld>().TouchingPairCount());
  state.counters["damage_per_frame"] =
      static_cast<double>(level.DamageDealt() - damageBefore) / frames;
}

BENCHMARK(SkillHazards)
    ->Arg(1)
    ->Arg(40)
    ->Arg(80)
    ->Apply(FramesWhenAsked)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

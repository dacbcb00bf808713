/*
 * Takes a level's wave from the stored progress to its end. Health is settled first, with the
 * difficulty added in OnCreate and the board's strength in OnStart, and OnFrame then counts down
 * the releases. Once none remain, a single routine waits for the registry to empty and either
 * requests victory or lowers the boss, whose own death finishes the level.
 */
#include "game/enemies/enemy_spawner.h"

#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "game/common/progress.h"
#include "game/common/wave_difficulty.h"
#include "game/enemies/board_strength.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_manager.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera_shake.h"

#include <algorithm>

namespace game {

void EnemySpawner::OnCreate() {
  EnemyHeath = platform::SaturatingAdd(EnemyHeath, WaveDifficulty(Progress(*this)).ForWave());
}

void EnemySpawner::OnStart() {
  _EnemyManager = GetScene().Find<EnemyManager>();
  // A missing value reads as 1, which is not a boss level. The flag is only raised here, so a
  // level marked as a boss level by its designer stays one.
  if (Progress(*this).GetInt(keys::kBossLevel, 1) > 4) BossLevel = true;
  LoadData();
}

// Meant to run once per level: the total overwrites AllTowerDamage, which is also the base of the
// sum, so another call would count the towers again. Without a readable board both health values
// stay as they are.
void EnemySpawner::LoadData() {
  std::optional<PlatformsData> board = ReadBoardFile(BoardFilePath(GetEngine()));
  if (!board) return;
  platformsData = std::move(*board);
  const std::optional<int32_t> strength = BoardStrength(platformsData, towerStats, AllTowerDamage);
  if (!strength) {
    platform::log::Warn(
        "{}: a tower level of the saved board has no stats; board strength not added",
        Object().Path());
    return;
  }
  const int32_t total = *strength;
  AllTowerDamage = total;
  const int32_t half = platform::RoundToInt(static_cast<float>(total) * 0.5f);
  // Normal enemies gain one and a half times the total, while the boss's health is replaced, not
  // raised. A total of 40 takes an enemy from 100 to 160 and sets the boss to 840.
  EnemyHeath = platform::SaturatingAdd(platform::SaturatingAdd(EnemyHeath, total), half);
  BossHealth = platform::SaturatingMul(total, 21);
}

void EnemySpawner::OnFrame() {
  // CheckingEnemyCount lets the check start only once. The count is tested before a release, so
  // the check begins in a later frame than the last release; enemies join the registry only in
  // their own OnStart.
  if (CountToSpawn <= 0 && !CheckingEnemyCount) {
    CheckingEnemyCount = true;
    CanSpawn = false;
    StartRoutine(CheckEnemyCount());
    return;
  }
  Timer += DeltaTime();
  if (Timer < TimeToSpawn || !CanSpawn || !Enemy || !SpawnPosition) return;
  // The upper bound is exclusive: lanes run from -4 to 3.
  const int lane = GetEngine().GetRandom().Range(-4, 4);
  const platform::Vec3 at = SpawnPosition->Position();
  platform::SceneObject& spawned = GetScene().Instantiate(
      *Enemy, {static_cast<float>(lane), at.y, at.z}, SpawnPosition->Rotation());
  if (game::Enemy* enemy = spawned.Get<game::Enemy>()) enemy->SetMaxHealth(EnemyHeath);
  // Time beyond TimeToSpawn is dropped, so a long frame releases one enemy and not several to
  // catch up.
  Timer = 0.0f;
  --CountToSpawn;
}

// Empty references do not count as enemies, and without a manager the wave counts as gone.
bool EnemySpawner::EnemiesLeft() const {
  return _EnemyManager &&
         std::any_of(_EnemyManager->Enemies.begin(), _EnemyManager->Enemies.end(),
                     [](const platform::Ref<game::Enemy>& enemy) { return bool(enemy); });
}

platform::Routine EnemySpawner::CheckEnemyCount() {
  while (EnemiesLeft())
    co_await platform::WaitSeconds(1.0f);
  if (BossLevel) {
    StartRoutine(SpawnBossAnimation());
    co_return;
  }
  LevelEvents& events = LevelEvents::Of(*this);
  events.RequestVictory();
  events.ReportTask(TaskType::CompleteLevel);
  WaveDifficulty(Progress(*this)).DoubleAfterVictory();
}

platform::Routine EnemySpawner::SpawnBossAnimation() {
  if (!Boss || !BossSpawnPosition) co_return;
  float t = 0.0f;
  const platform::Vec3 end = BossSpawnPosition->Position();
  const platform::Vec3 start = end + platform::Vec3(0.0f, 20.0f, 0.0f);
  // Kept as a reference because the boss may be destroyed while the routine is suspended between
  // frames.
  platform::Ref<platform::SceneObject> boss =
      &GetScene().Instantiate(*Boss, start, BossSpawnPosition->Rotation());
  if (game::Enemy* enemy = boss->Get<game::Enemy>()) enemy->SetMaxHealth(BossHealth);
  for (;;) {
    t += DeltaTime();
    // The drop lasts one second: at t = 0.25 the boss is 15 units above its landing point. The
    // clamp makes the last step land exactly on it.
    if (boss) boss->SetPosition(platform::Lerp(start, end, platform::Clamp(t, 0.0f, 1.0f)));
    if (t >= 1.0f) break;
    co_await platform::NextFrame();
  }
  if (BossSpawnEffect && BossSpawnPosition) {
    GetScene().Instantiate(*BossSpawnEffect, BossSpawnPosition->Position(),
                           BossSpawnPosition->Rotation());
  }
  if (platform::CameraShake* shake = platform::CameraShake::OnMainCamera(GetScene())) {
    shake->ShakeOnce(5.0f, 5.0f, 0.1f, 1.0f);
  }
}

KELVARRA_REGISTER_TYPE(EnemySpawner) {
  t.Field("Enemy", &EnemySpawner::Enemy);
  t.Field("Boss", &EnemySpawner::Boss);
  t.Field("EnemyHeath", &EnemySpawner::EnemyHeath);
  t.Field("BossHealth", &EnemySpawner::BossHealth);
  t.Field("TimeToSpawn", &EnemySpawner::TimeToSpawn);
  t.Field("CountToSpawn", &EnemySpawner::CountToSpawn);
  t.Field("BossLevel", &EnemySpawner::BossLevel);
  t.Field("SpawnPosition", &EnemySpawner::SpawnPosition);
  t.Field("BossSpawnPosition", &EnemySpawner::BossSpawnPosition);
  t.Field("BossSpawnEffect", &EnemySpawner::BossSpawnEffect);
  t.Field("AllTowerDamage", &EnemySpawner::AllTowerDamage);
  t.Field("towerStats", &EnemySpawner::towerStats);
  // Reports the first problem found. The size and the null test matter to BoardStrength, which
  // looks up level L at entry L - 1.
  t.Check([](const EnemySpawner& spawner) -> std::optional<std::string> {
    if (!spawner.Enemy) return "Enemy: needs the template of the wave's enemies";
    if (spawner.towerStats.size() != 10) {
      return "towerStats: needs the stats of levels 1 to 10, found " +
             std::to_string(spawner.towerStats.size());
    }
    for (size_t i = 0; i < spawner.towerStats.size(); ++i) {
      if (!spawner.towerStats[i]) return "towerStats[" + std::to_string(i) + "]: no stats named";
    }
    return std::nullopt;
  });
  t.Operation("LoadData", &EnemySpawner::LoadData);
}

}  // namespace game

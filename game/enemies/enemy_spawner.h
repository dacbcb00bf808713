#pragma once
// EnemySpawner: runs one level's wave. Fixes the enemies' health from the stored difficulty and
// the saved board's strength, releases the wave one enemy at a time on eight lanes, and when the
// wave is released and gone wins the level or drops the boss in.

#include "game/common/board_file.h"
#include "game/common/tower_stats.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

#include <vector>

namespace game {

class EnemyManager;

class EnemySpawner : public platform::Behaviour {
 public:
  const platform::ObjectTemplate* Enemy = nullptr;
  const platform::ObjectTemplate* Boss = nullptr;
  // Health of every normal enemy of this level.
  int EnemyHeath = 100;
  int BossHealth = 40;
  // Seconds between two releases.
  float TimeToSpawn = 2.0f;
  // Enemies still to release.
  int CountToSpawn = 20;
  bool BossLevel = false;
  // Gives the release height and depth (y, z) and the enemies' rotation.
  platform::Ref<platform::SceneObject> SpawnPosition;
  // The boss's landing point and rotation.
  platform::Ref<platform::SceneObject> BossSpawnPosition;
  const platform::ObjectTemplate* BossSpawnEffect = nullptr;
  platform::Ref<EnemyManager> _EnemyManager;
  bool CheckingEnemyCount = false;
  bool CanSpawn = true;
  // Scaled seconds since the last release.
  float Timer = 0.0f;
  // Base of the saved board's tower strength.
  int AllTowerDamage = 1;
  // Stats by tower level: entry L - 1 for level L.
  std::vector<const TowerStats*> towerStats;
  PlatformsData platformsData;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  int GetEnemyHealth() const { return EnemyHeath; }
  // Adds the saved board's strength to the enemies' and the boss's health.
  void LoadData();

 private:
  platform::Routine CheckEnemyCount();
  platform::Routine SpawnBossAnimation();
  bool EnemiesLeft() const;
};

}  // namespace game

/*
 * Drives a two-enemy lesson by its deaths: the OnDeath of a spawned enemy is relayed to
 * OnEnemyDie, whose listener advances the stage kept in Tutorial. The first death goes through
 * Tutorial::ShowBuyTower, which calls back into Spawn for the second enemy; the second death ends
 * in UI::Victory.
 */
#include "game/flow/spawn_enemy.h"

#include "game/enemies/enemy.h"
#include "game/flow/tutorial.h"
#include "game/flow/ui.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <optional>
#include <string>

namespace game {

void SpawnEnemy::OnStart() {
  // Subscribed before the first spawn, so the listener is in place for that enemy's death.
  Listen(OnEnemyDie, [this] { NextTutorStage(); });
  Spawn(Enemy1, 100);
}

void SpawnEnemy::Spawn(const platform::ObjectTemplate* Enemy, int Health) {
  // Drawn ahead of the guard, so a call that spawns nothing still advances the engine's random
  // sequence.
  const int x = GetEngine().GetRandom().Range(-4, 4);
  if (!Enemy || !SpawnPosition) return;
  const platform::Vec3 at = SpawnPosition->Position();
  platform::SceneObject& spawned = GetScene().Instantiate(
      *Enemy, {static_cast<float>(x), at.y, at.z}, SpawnPosition->Rotation());
  game::Enemy* enemy = spawned.Get<game::Enemy>();
  if (!enemy) return;
  Listen(enemy->OnDeath, [this] { OnEnemyDie.Invoke(); });
  enemy->SetMaxHealth(Health);
}

void SpawnEnemy::NextTutorStage() {
  if (!tutorial) return;
  // ShowBuyTower spawns the second enemy only while the stage is still 1, so the increment must
  // follow it. Stage 1 becomes 2 and the level goes on; stage 2 becomes 3 and wins.
  if (tutorial->TutorialStage == 1) {
    tutorial->ShowBuyTower();
    ShowTowerBuyButton.Invoke();
  }
  ++tutorial->TutorialStage;
  if (tutorial->TutorialStage > 2) {
    if (UI* ui = UI::instance.Get()) ui->Victory();
  }
}

KELVARRA_REGISTER_TYPE(SpawnEnemy) {
  t.Field("Enemy1", &SpawnEnemy::Enemy1);
  t.Field("Enemy2", &SpawnEnemy::Enemy2);
  t.Field("Enemy3", &SpawnEnemy::Enemy3);
  t.Field("SpawnPosition", &SpawnEnemy::SpawnPosition);
  t.Field("ShowUpgradeTower", &SpawnEnemy::ShowUpgradeTower);
  t.Field("HideUpgradeTower", &SpawnEnemy::HideUpgradeTower);
  t.Field("tutorial", &SpawnEnemy::tutorial);
  t.Field("OnVictory", &SpawnEnemy::OnVictory);
  t.Field("ShowTowerBuyButton", &SpawnEnemy::ShowTowerBuyButton);
  t.Check([](const SpawnEnemy& spawner) -> std::optional<std::string> {
    if (!spawner.Enemy1) return "Enemy1: needs the template of the first enemy";
    // Enemy2 is released by Tutorial::ShowBuyTower, which hands it back to Spawn.
    if (!spawner.Enemy2) return "Enemy2: needs the template of the second enemy";
    return std::nullopt;
  });
  t.Operation("NextTutorStage", &SpawnEnemy::NextTutorStage);
}

}  // namespace game

/*
 * Holds the list that enemies join when they start and leave when they die or are destroyed, and
 * searches it once per frame. Callers can read the result from NearestEnemy without repeating the
 * search.
 */
#include "game/enemies/enemy_manager.h"

#include "game/enemies/enemy.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"

#include <algorithm>
#include <limits>

namespace game {

void EnemyManager::OnFrame() {
  NearestEnemy = GetNearestEnemy();
}

void EnemyManager::Register(Enemy& enemy) {
  Enemies.push_back(&enemy);
}

void EnemyManager::Unregister(const Enemy& enemy) {
  auto it = std::find_if(Enemies.begin(), Enemies.end(),
                         [&](const platform::Ref<Enemy>& entry) { return entry == &enemy; });
  if (it != Enemies.end()) Enemies.erase(it);
}

Enemy* EnemyManager::GetNearestEnemy() const {
  Enemy* best = nullptr;
  float smallest = std::numeric_limits<float>::infinity();
  for (const auto& entry : Enemies) {
    Enemy* enemy = entry.Get();
    // An entry can outlive its enemy, in which case the reference is empty.
    if (!enemy) continue;
    const float distance = platform::Length(enemy->Object().Position());
    // The smallest distance falls even when the enemy is out of range, so the nearest decides.
    if (distance < smallest) {
      // An enemy at exactly 25 units is not chosen. At equal distances the one registered first
      // stays.
      if (distance < kTargetRadius) best = enemy;
      smallest = distance;
    }
  }
  return best;
}

KELVARRA_REGISTER_TYPE(EnemyManager) {
  t.Field("Enemies", &EnemyManager::Enemies);
  t.Field("NearestEnemy", &EnemyManager::NearestEnemy);
}

}  // namespace game

/*
 * Scales the enemy health known to the scene's spawner into one hazard's damage, read once per
 * call.
 */
#include "game/skills/hazard_damage.h"

#include "game/enemies/enemy_spawner.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace game {

int HazardDamage(const platform::Behaviour& hazard, float factor) {
  const EnemySpawner* spawner = hazard.GetScene().Find<EnemySpawner>();
  if (!spawner) {
    platform::log::Warn("{}: no enemy wave spawner in the scene; the hazard deals no damage",
                        hazard.Object().Path());
    return 0;
  }
  // Low health can round to nothing: 4 times 0.1 is 0.4, giving 0.
  return platform::RoundToInt(static_cast<float>(spawner->GetEnemyHealth()) * factor);
}

}  // namespace game

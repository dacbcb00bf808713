/*
 * Registers a text name for each firing mode with the content system, every name spelled exactly
 * like its enumerator, RockerPlusBullet included.
 */
#include "game/board/tower_attack_type.h"

#include "platform/content/type_registrar.h"

namespace game {

KELVARRA_REGISTER_ENUM(TowerAttackType) {
  e.Value("SingleBullet", TowerAttackType::SingleBullet);
  e.Value("DoubleBullet", TowerAttackType::DoubleBullet);
  e.Value("Rocket", TowerAttackType::Rocket);
  e.Value("RockerPlusBullet", TowerAttackType::RockerPlusBullet);
  e.Value("Laser", TowerAttackType::Laser);
}

}  // namespace game

/*
 * Registers each task kind under its enumerator's name, so a new kind needs a line here too.
 */
#include "game/common/task_type.h"

#include "platform/content/type_registrar.h"

namespace game {

KELVARRA_REGISTER_ENUM(TaskType) {
  e.Value("KillEnemy", TaskType::KillEnemy);
  e.Value("UpgradeTower", TaskType::UpgradeTower);
  e.Value("TowerBuy", TaskType::TowerBuy);
  e.Value("CompleteLevel", TaskType::CompleteLevel);
}

}  // namespace game

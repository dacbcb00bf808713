#pragma once
// The kinds of event that the player's tasks count; stored as 32-bit integers.

#include <cstdint>

namespace game {

enum class TaskType : int32_t {
  KillEnemy = 0,
  UpgradeTower = 1,
  TowerBuy = 2,
  CompleteLevel = 3,
};

}  // namespace game

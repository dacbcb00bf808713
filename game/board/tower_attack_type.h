#pragma once
// How a tower fires; stored as a 32-bit integer.

#include <cstdint>

namespace game {

enum class TowerAttackType : int32_t {
  SingleBullet = 0,
  DoubleBullet = 1,
  Rocket = 2,
  RockerPlusBullet = 3,
  Laser = 4,  // fires nothing; only the recoil plays
};

}  // namespace game

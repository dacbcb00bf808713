#pragma once
// What a projectile is; stored as a 32-bit integer.

#include <cstdint>

namespace game {

enum class BulletType : int32_t {
  Bullet = 0,
  Rocket = 1,
  Laser = 2,  // stays where it is placed; on contact it acts like a bullet
};

}  // namespace game

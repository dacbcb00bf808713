#pragma once
// TowerStats: a designer-made data asset, one per tower level.

#include <string>

namespace game {

struct TowerStats {
  std::string name;  // the asset's name
  // The level described; towers do not read it.
  int TowerLevel = 1;
  // Seconds between shots before upgrades.
  float ReloadTime = 1.0f;
  int BulletDamage = 10;
  int RocketDamage = 5;
};

}  // namespace game

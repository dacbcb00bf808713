#pragma once
// The kind of skill, stored as a 32-bit integer under "SelectedSkill".

#include <cstdint>

namespace game {

enum class SkillType : int32_t {
  None = 0,
  Mines = 1,
  Spikes = 2,
  Flame = 3,
  Acid = 4,
  AirBomb = 5,
  Saw = 6,
};

}  // namespace game

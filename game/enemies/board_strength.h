#pragma once
// The strength of a saved board, which the wave spawner adds to its enemies' health.

#include "game/common/board_file.h"
#include "game/common/tower_stats.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// `base` plus the bullet damage of every tower of the board, doubled from level 3 on; sums hold
// at the 32-bit limits. Levels outside 1..10 add nothing. Nothing when a level on the board has
// no entry in `statsByLevel` (entry L - 1 for level L): the board then adds no strength at all.
std::optional<int32_t> BoardStrength(const PlatformsData& board,
                                     const std::vector<const TowerStats*>& statsByLevel,
                                     int32_t base);

}  // namespace game

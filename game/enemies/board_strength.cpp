/*
 * Adds up a saved board's bullet damage on top of a base value, giving up with no result if a
 * level lacks stats.
 */
#include "game/enemies/board_strength.h"

#include "platform/core/math.h"

namespace game {

std::optional<int32_t> BoardStrength(const PlatformsData& board,
                                     const std::vector<const TowerStats*>& statsByLevel,
                                     int32_t base) {
  int32_t total = base;
  for (const Place& place : board.PlatformTower) {
    const int level = place.Towerlevel;
    if (level < 1 || level > 10) continue;
    // With base 100 and a bullet damage of 10 at levels 2 and 3, the total is 100 + 10 + 20 = 130.
    const TowerStats* stats =
        level <= static_cast<int>(statsByLevel.size()) ? statsByLevel[level - 1] : nullptr;
    if (!stats) return std::nullopt;
    const int32_t damage =
        level <= 2 ? stats->BulletDamage : platform::SaturatingMul(stats->BulletDamage, 2);
    total = platform::SaturatingAdd(total, damage);
  }
  return total;
}

}  // namespace game

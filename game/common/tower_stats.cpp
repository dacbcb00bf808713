/*
 * Registers the tower numbers as an asset type with named fields; the asset's own name is bound
 * separately through AssetName.
 */
#include "game/common/tower_stats.h"

#include "platform/content/type_registrar.h"

namespace game {

KELVARRA_REGISTER_TYPE(TowerStats) {
  t.AssetName(&TowerStats::name);
  t.Field("TowerLevel", &TowerStats::TowerLevel);
  t.Field("ReloadTime", &TowerStats::ReloadTime);
  t.Field("BulletDamage", &TowerStats::BulletDamage);
  t.Field("RocketDamage", &TowerStats::RocketDamage);
}

}  // namespace game

#pragma once
// The progress store's keys, written exactly as stored. Each read site passes its own default.

namespace game::keys {

inline constexpr const char* kCoins = "Coins";
inline constexpr const char* kCrystals = "Crystals";
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kCurrentLevel = "CurrentLevel";
inline constexpr const char* kBossLevel = "BossLevel";
inline constexpr const char* kEnemyHeath = "EnemyHeath";
inline constexpr const char* kTowerSpawnCost = "TowerSpawnCost";
inline constexpr const char* kTowerLevel = "TowerLevel";
inline constexpr const char* kTowerDamagePlus = "TowerDamagePlus";
inline constexpr const char* kTowerReloadTime = "TowerReloadTime";  // the one float key
inline constexpr const char* kBonusCoins = "BonusCoins";
inline constexpr const char* kAttackSpeedCost = "AttackSpeedCost";
inline constexpr const char* kDamageCost = "DamageCost";
inline constexpr const char* kBonusCoinsCost = "BonusCoinsCost";
inline constexpr const char* kTowerLevelCost = "TowerLevelCost";
inline constexpr const char* kTowerIndex = "TowerIndex";
inline constexpr const char* kSelectedSkill = "SelectedSkill";
inline constexpr const char* kMine = "Mine";
inline constexpr const char* kSpike = "Spike";
inline constexpr const char* kFrame = "Frame";
inline constexpr const char* kAcid = "Acid";
inline constexpr const char* kAirBomb = "AirBomb";
inline constexpr const char* kSaw = "Saw";
inline constexpr const char* kLaunch = "Launch";
inline constexpr const char* kSound = "sound";
inline constexpr const char* kVibration = "vibration";
// The front end's own key: the game speed, 1, 2 or 4 steps per shown frame.
inline constexpr const char* kGameSpeed = "GameSpeed";

}  // namespace game::keys

namespace game::scenes {

inline constexpr const char* kMain = "Kelvarra";
inline constexpr const char* kTutorial = "KelvarraTutorial";

}  // namespace game::scenes

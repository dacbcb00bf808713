/*
 * Doubles one stored number after wins and cuts it after losses, reading the store afresh on each
 * call.
 */
#include "game/common/wave_difficulty.h"

#include "game/common/keys.h"
#include "platform/core/math.h"

namespace game {

int32_t WaveDifficulty::ForWave() const {
  return store_->GetInt(keys::kEnemyHeath, kSpawnerDefault);
}

void WaveDifficulty::DoubleAfterVictory() {
  Double(kSpawnerDefault);
}

void WaveDifficulty::DoubleAfterBoss() {
  Double(kBossDefault);
}

void WaveDifficulty::EaseAfterFail() {
  const int32_t health = store_->GetInt(keys::kEnemyHeath, kFailDefault);
  const int32_t lost = platform::RoundToInt(static_cast<float>(health) * kFailShare);
  // A stored 100 loses 40 and becomes 60; 30 loses 12, and the resulting 18 is raised to the floor
  // of 20.
  store_->SetInt(keys::kEnemyHeath, platform::Clamp(health - lost, kFailFloor, kFailCeiling));
}

void WaveDifficulty::Double(int32_t defaultValue) {
  const int32_t health = store_->GetInt(keys::kEnemyHeath, defaultValue);
  // With the key absent, a victory stores 60 and a boss 20; repeated doubling stops at the 32-bit
  // limit.
  store_->SetInt(keys::kEnemyHeath, platform::SaturatingAdd(health, health));
}

}  // namespace game

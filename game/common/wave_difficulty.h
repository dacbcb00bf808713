#pragma once
// WaveDifficulty: the health every enemy of a wave gets on top of its own, the store key
// "EnemyHeath". Every rule that reads or writes it is here. Each of the three parts that reads it
// has always read an absent key as a different value; those defaults are kept, side by side.

#include "platform/storage/prefs_store.h"

#include <cstdint>

namespace game {

class WaveDifficulty {
 public:
  // What an absent key reads as, by reader.
  static constexpr int32_t kSpawnerDefault = 30;  // the wave spawner, at its start and at a win
  static constexpr int32_t kBossDefault = 10;     // a defeated boss
  static constexpr int32_t kFailDefault = 20;     // a lost level
  // A lost level takes this share off, keeping the value within these bounds.
  static constexpr float kFailShare = 0.4f;
  static constexpr int32_t kFailFloor = 20;
  static constexpr int32_t kFailCeiling = 100000;

  explicit WaveDifficulty(platform::PrefsStore& store) : store_(&store) {}

  // The value the wave spawner adds to each enemy's health.
  int32_t ForWave() const;
  // A won level doubles it (the spawner's last enemy gone).
  void DoubleAfterVictory();
  // A defeated boss doubles it.
  void DoubleAfterBoss();
  // A lost level eases it by kFailShare, held within kFailFloor..kFailCeiling.
  void EaseAfterFail();

 private:
  void Double(int32_t defaultValue);

  platform::PrefsStore* store_;
};

}  // namespace game

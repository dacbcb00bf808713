#pragma once
// TowerManager: owns the board's tower positions and the register of live towers, and sells
// towers onto random free positions.

#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

#include <vector>

namespace game {

class Tower;

class TowerManager : public platform::Behaviour {
 public:
  // Price in coins of the next purchase.
  int TowerSapawnCost = 20;
  // The board's positions in designer order; each is a platform's object.
  std::vector<platform::Ref<platform::SceneObject>> TowerPositions;
  // The free positions found by the latest purchase that passed the coin check.
  std::vector<platform::Ref<platform::SceneObject>> EmptyPositions;
  // Live towers in order of registration; towers add and remove themselves.
  std::vector<platform::Ref<Tower>> Towers;
  // Entry k is the level k + 1 tower.
  std::vector<const platform::ObjectTemplate*> TowerTemplates;
  int TowerIndexToSpawn = 0;  // designer-visible; unused
  // Candidate indices into TowerPositions for the bonus routine.
  std::vector<int> BonusPosition;

  void OnCreate() override;
  void OnStart() override;

  // The purchase, bound to the buy-tower button; saves the board with the new tower.
  void SpawnTower();
  // Highlights every tower of `tower`'s level; clears all highlights.
  void SelectSimilarTowers(Tower& tower);
  void DeselectAll();
  // Merges `tower` with the first other tower of its level in the register, which is destroyed,
  // the result standing on `tower`'s platform; false, changing nothing, when there is none (or
  // the level is the highest).
  bool CanUpgrade(Tower& tower);
  // The level of the towers `tower` makes, read from TowerTemplates; 0 when it is not there.
  int LevelMadeBy(const platform::ObjectTemplate* tower) const;

  // Marks two random positions as bonus platforms, one candidate removed per frame.
  platform::Routine ChangeBonusPlace();
  void SpawnBonus(int PlaceIndex);

  // A position is free when its object has exactly one child, the platform's own content.
  static bool IsFree(const platform::SceneObject& position);
};

}  // namespace game

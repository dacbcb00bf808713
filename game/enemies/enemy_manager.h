#pragma once
// EnemyManager: the registry of the level's live enemies and the towers' common target, the
// live enemy nearest the world origin within 25 units.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <vector>

namespace game {

class Enemy;

class EnemyManager : public platform::Behaviour {
 public:
  // Live enemies in order of registration; they add and remove themselves.
  std::vector<platform::Ref<Enemy>> Enemies;
  // The common target, recomputed every frame; none while no enemy qualifies.
  platform::Ref<Enemy> NearestEnemy;

  // Targets farther than this from the world origin are not chosen.
  static constexpr float kTargetRadius = 25.0f;

  void OnFrame() override;

  void Register(Enemy& enemy);
  // Removing an enemy that is not registered does nothing.
  void Unregister(const Enemy& enemy);

 private:
  Enemy* GetNearestEnemy() const;
};

}  // namespace game

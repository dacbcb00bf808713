#pragma once
// The damage a hazard deals, fixed when it is created: the wave's per-enemy health times the
// hazard's factor, rounded to the nearest integer with halves to even.

namespace platform {
class Behaviour;
}

namespace game {

// The scene's EnemySpawner::GetEnemyHealth() times `factor` (computed in single precision).
// Without a wave spawner in the scene the damage is 0 and one warning names the hazard's object.
int HazardDamage(const platform::Behaviour& hazard, float factor);

}  // namespace game

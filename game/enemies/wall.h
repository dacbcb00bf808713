#pragma once
// Wall: a damageable that ignores the damage, so projectiles that miss are spent on it.

#include "game/enemies/damageable.h"
#include "platform/core/behaviour.h"

namespace game {

class Wall : public platform::Behaviour, public IDamageable {
 public:
  void TakeDamage(int /*Damage*/) override {}
};

}  // namespace game

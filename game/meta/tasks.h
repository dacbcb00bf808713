#pragma once
// Tasks: the scene's task list. Other behaviours report task progress through its callbacks,
// reached as UI::instance->tasks; the list's own counting subscribes when it starts.

#include "game/meta/task_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/callback.h"

namespace game {

class Tasks : public platform::Behaviour {
 public:
  // Each is invoked with the kind of event and an amount of 1.
  platform::Callback<TaskType, int> OnTowerUpgrade;
  platform::Callback<TaskType, int> OnTowerBuy;
  platform::Callback<TaskType, int> OnEnemyKilled;
  platform::Callback<TaskType, int> OnLevelComplete;
};

}  // namespace game

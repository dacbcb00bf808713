#pragma once
// Tower: a guard tower standing on a platform. It registers with the scene's tower manager and
// colours its platform when it starts, and leaves the register when it is destroyed.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal_list.h"

namespace game {

class Platform;
class TowerManager;

class Tower : public platform::Behaviour {
 public:
  // The tower's level, 1 to 10.
  int TowerLevel = 1;
  platform::Ref<TowerManager> _TowerManager;
  // Highlight on and off; designers bind the visuals.
  platform::SignalList OnSelect;
  platform::SignalList OnDeselect;
  // The platform this tower stands on: its parent's Platform. (The member shadows the engine's
  // namespace inside Tower, hence ::platform there.)
  ::platform::Ref<Platform> platform;

  void OnStart() override;
  void OnDestroy() override;
};

}  // namespace game

#pragma once
// Levels: the level chooser of the main scene. Instantiates the layout that "CurrentLevel" names.

#include "game/common/start_order.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"

#include <vector>

namespace game {

class Levels : public platform::Behaviour {
 public:
  // Where the layout is placed.
  platform::Vec3 SpawnPosition{0.0f};
  // The layout's rotation, Euler degrees.
  platform::Vec3 SpawnRotation{0.0f};
  // Development switch: empties the store and starts from the first layout. Off on Android.
  bool Reset = false;
  // Layout n (counting from 1) is element n - 1; at least one.
  std::vector<const platform::ObjectTemplate*> Lvls;

  int StartPriority() const override { return start_order::kLevels; }
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace game

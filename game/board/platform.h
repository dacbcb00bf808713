#pragma once
// Platform: one slot of the board. At most one tower stands on it, as its second child; the
// surface colour shows that tower's level, and a bonus platform carries a damage multiplier.

#include "game/common/start_order.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"

#include <vector>

namespace game {

class Platform : public platform::Behaviour {
 public:
  bool HaveBonus = false;
  // Damage multiplier for a tower moved onto this platform.
  int Multiplier = 1;
  // Entry k colours the surface for a tower of level k + 1 (levels 1 to 10).
  std::vector<const platform::Material*> materials;
  const platform::Material* DefaultMaterial = nullptr;
  // Its material slot 1 shows the colour; the other slots never change.
  platform::Ref<platform::MeshRenderer> PlatformMesh;
  platform::Ref<platform::Text> MultiplierText;
  platform::SignalList OnBonusTake;

  int StartPriority() const override { return start_order::kPlatform; }
  void OnStart() override;

  // Level 0 shows the empty colour; levels outside 0..10 change nothing.
  void ChangeColor(int TowerLevel);
  void TakeBonus(int _Multiplier);
};

}  // namespace game

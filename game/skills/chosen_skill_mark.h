#pragma once
// ChosenSkillMark: on the open skill panel, shows the mark of the chosen skill's card and hides
// the others.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <vector>

namespace game {

class Skills;

class ChosenSkillMark : public platform::Behaviour {
 public:
  platform::Ref<Skills> skills;
  // The cards' marks in SkillType order: mines, spikes, flame, acid, air bombs, saw.
  std::vector<platform::Ref<platform::SceneObject>> marks;

  void OnFrame() override;
};

}  // namespace game

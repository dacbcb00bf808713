/*
 * Reads the chosen skill anew every frame, so a new choice needs no event to reach the marks.
 */
#include "game/skills/chosen_skill_mark.h"

#include "game/skills/skills.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"

namespace game {

void ChosenSkillMark::OnFrame() {
  const int chosen = skills ? static_cast<int>(skills->skillType) : 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    // Flame (3) shows marks[2]; 0 shows none.
    if (marks[i]) marks[i]->SetActive(static_cast<int>(i) + 1 == chosen);
  }
}

KELVARRA_REGISTER_TYPE(ChosenSkillMark) {
  t.Field("skills", &ChosenSkillMark::skills);
  t.Field("marks", &ChosenSkillMark::marks);
}

}  // namespace game

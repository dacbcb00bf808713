/*
 * Gives the type registrar a name for each skill; the saved choice uses the numbers, so names here
 * do not affect it.
 */
#include "game/skills/skill_type.h"

#include "platform/content/type_registrar.h"

namespace game {

KELVARRA_REGISTER_ENUM(SkillType) {
  e.Value("None", SkillType::None);
  e.Value("Mines", SkillType::Mines);
  e.Value("Spikes", SkillType::Spikes);
  e.Value("Flame", SkillType::Flame);
  e.Value("Acid", SkillType::Acid);
  e.Value("AirBomb", SkillType::AirBomb);
  e.Value("Saw", SkillType::Saw);
}

}  // namespace game

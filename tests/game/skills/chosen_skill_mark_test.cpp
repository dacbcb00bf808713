/*
 * Checks that the marks follow the panel's chosen skill from the next frame on, and that a new
 * choice takes the mark from the old one.
 */
#include "game/skills/chosen_skill_mark.h"

#include "tests/game/skills/skills_fixture.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

TEST(ChosenSkillMark, OnlyTheChosenSkillsCardIsMarked) {
  GameWorld world;
  HazardMarks marks;
  SkillPanel panel(world.Scene(), marks);
  auto& mark = world.Create("Marks").Add<game::ChosenSkillMark>();
  mark.skills = panel.skills;
  // A mark's index is its skill's: 4 for the air bomb, 0 for the mine.
  for (int i = 0; i < 6; ++i)
    mark.marks.push_back(&world.Create("Mark" + std::to_string(i)));
  const auto shown = [&] {
    std::string flags;
    for (const auto& m : mark.marks)
      flags += m->ActiveSelf() ? '*' : '.';
    return flags;
  };
  world.Step();
  EXPECT_EQ(shown(), "......");
  panel.skills->SelectAirBomb();
  world.Step();
  EXPECT_EQ(shown(), "....*.");
  panel.skills->SelectMine();
  world.Step();
  EXPECT_EQ(shown(), "*.....");
}

}  // namespace
}  // namespace kelvarra::test

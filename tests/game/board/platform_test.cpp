/*
 * Checks that a platform's level picks the material in its mesh's second slot, and that taking a
 * bonus sets the flag, the multiplier and its label and signals the listeners once.
 */
#include "game/board/platform.h"

#include "tests/game/board_fixture.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;

TEST(Platform, ChangeColorAndTakeBonus) {
  GameWorld world;
  BoardFixture board(world, 1);
  world.Step();
  Platform& platform = *board.platforms[0];
  // Level n takes materials[n - 1], so level 1 gives index 0 and level 10 gives index 9; 11 and -1
  // both end at index 9 too, and 0 gives the empty material.
  const struct {
    int level;
    const platform::Material* expected;
  } cases[] = {{1, board.materials[0].get()},
               {10, board.materials[9].get()},
               {11, board.materials[9].get()},
               {-1, board.materials[9].get()},
               {0, &board.emptyMaterial}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    platform.ChangeColor(c.level);
    EXPECT_EQ(platform.PlatformMesh->MaterialAt(1), c.expected);
    EXPECT_EQ(platform.PlatformMesh->MaterialAt(0), &board.emptyMaterial);  // slot 0 untouched
  }

  int bonusSignals = 0;
  const platform::Subscription bonus = platform.OnBonusTake.AddListener([&] { ++bonusSignals; });
  platform.MultiplierText = &world.Create("Label").Add<platform::Text>();
  platform.TakeBonus(2);
  EXPECT_TRUE(platform.HaveBonus);
  EXPECT_EQ(platform.Multiplier, 2);
  EXPECT_EQ(platform.MultiplierText->text, "X2");
  EXPECT_EQ(bonusSignals, 1);
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Adds and removes towers on a board and checks that the watcher raises its event when the number
 * grows to two or beyond, not when it shrinks or stands still.
 */
#include "game/board/towers_owned.h"

#include "tests/game/board_fixture.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

TEST(TowersOwned, RaisesEachTimeTheBoardGrowsToTheCount) {
  GameWorld world;
  BoardFixture board(world);
  auto& watch = world.Create("Watch").Add<game::TowersOwned>();
  int raised = 0;
  const platform::Subscription counting = watch.OnReached.AddListener([&] { ++raised; });
  world.Step();

  const auto place = [&](int index) {
    board.PlaceTower(index, 1);
    world.Step(2);
  };
  const auto remove = [&](int index) {
    // Child 0 of a position is its mesh, so the tower is child 1.
    world.Scene().Destroy(*board.manager->TowerPositions[index]->Child(1));
    world.Step(2);
  };
  place(0);
  EXPECT_EQ(raised, 0) << "one tower is not two";
  place(1);
  EXPECT_EQ(raised, 1);
  world.Step(30);
  EXPECT_EQ(raised, 1) << "two towers standing raise it once";
  place(2);
  EXPECT_EQ(raised, 2) << "a third grows the board beyond the count";
  // Falling from three towers to two meets the count but raises nothing.
  remove(2);
  remove(1);
  EXPECT_EQ(raised, 2);
  place(5);
  EXPECT_EQ(raised, 3) << "back to two after a merge left one";
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Checks that one enemy reaching the fail trigger loses the level and halts the whole field: the
 * enemy at the line, one far behind it and one spawned afterwards.
 */
#include "tests/game/enemies/enemy_fixture.h"

#include "game/enemies/fail.h"
#include "platform/physics/box_collider.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::Vec3;

TEST_F(Enemies, WalkingIntoTheFailTriggerLosesTheLevelAndStopsEveryEnemy) {
  platform::SceneObject& line = world.Create("FailLine");
  line.SetPosition({0, 0, 2});
  auto& trigger = line.Add<platform::BoxCollider>();
  trigger.size = {20, 2, 0.5f};
  trigger.isTrigger = true;
  line.Add<Fail>();
  // Stands inside the trigger from the start, so a trigger that answered to any collider would
  // fail the level within the first ten frames.
  platform::SceneObject& crate = world.Create("Crate");  // not an enemy
  crate.SetPosition({0, 0, 2});
  crate.Add<platform::BoxCollider>().size = {0.5f, 0.5f, 0.5f};

  Enemy& runner = Spawn({0, 0, 4}, false, 6.0f);
  // Covers less than one unit in the 40 frames, so it is far from the line when the failure stops
  // it.
  Enemy& walker = Spawn({3, 0, 20}, false, 1.0f);
  world.Step(10);
  EXPECT_FALSE(board.ui->isFail);  // the crate changed nothing
  world.Step(30);
  EXPECT_TRUE(board.ui->isFail);
  EXPECT_TRUE(board.ui->FailCanvas->ActiveSelf());
  EXPECT_EQ(runner.WalkSpeed, 0.0f);
  EXPECT_EQ(walker.WalkSpeed, 0.0f);
  EXPECT_EQ(walker.EnemyAnimator->CurrentState(), "EnemyVictory");

  // An enemy that starts after the failure stands from its first frame.
  Enemy& late = Spawn({-3, 0, 20}, false, 1.0f);
  world.Step();
  EXPECT_EQ(late.WalkSpeed, 0.0f);
  EXPECT_EQ(late.EnemyAnimator->CurrentState(), "EnemyVictory");
}

}  // namespace
}  // namespace kelvarra::test

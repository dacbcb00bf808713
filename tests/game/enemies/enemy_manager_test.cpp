/*
 * Places enemies at chosen distances from the origin and checks which one the registry names as
 * its target. The rows cover the range limit, ties and order of registration. A second test
 * removes the target and expects the remaining enemy to take over.
 */
#include "tests/game/enemies/enemy_fixture.h"

#include "game/common/keys.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::Vec3;

// The limit is exclusive: 24.99 is chosen and 25 is not. In the tie, (3, 0, 4) and (-4, 0, 3) both
// lie 5 units away, so registration order decides.
TEST_F(Enemies, TargetIsTheNearestWithinTwentyFiveUnits) {
  const struct {
    const char* name;
    std::vector<Vec3> positions;  // in registration order
    int expected;                 // index of the chosen enemy, -1 for none
  } cases[] = {
      {"none registered", {}, -1},
      {"at exactly 25", {{0, 0, 25}}, -1},
      {"at 24.99", {{0, 0, 24.99f}}, 0},
      {"at 30", {{30, 0, 0}}, -1},
      {"a tie goes to the earliest", {{3, 0, 4}, {-4, 0, 3}}, 0},
      {"the nearer decides even out of range", {{0, 0, 26}, {0, 0, 27}}, -1},
      {"later but nearer", {{0, 0, 10}, {0, 0, 5}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Enemy*> spawned;
    for (Vec3 p : c.positions)
      spawned.push_back(&Spawn(p));
    world.Step(2);
    EXPECT_EQ(registry->NearestEnemy.Get(), c.expected < 0 ? nullptr : spawned[c.expected]);
    for (Enemy* e : spawned)
      world.Scene().Destroy(e->Object());
    // Lets the destroyed enemies leave the registry, because the next row reuses it and expects to
    // start empty.
    world.Step();
    EXPECT_TRUE(registry->Enemies.empty());
  }
}

TEST_F(Enemies, RemovingTheTargetChoosesTheNextInTheNextFrame) {
  Enemy& far = Spawn({0, 0, 10});
  Enemy& near = Spawn({0, 0, 5});
  world.Step(2);
  EXPECT_EQ(registry->NearestEnemy.Get(), &near);
  world.Scene().Destroy(near.Object());
  world.Step(2);
  EXPECT_EQ(registry->NearestEnemy.Get(), &far);
}

}  // namespace
}  // namespace kelvarra::test

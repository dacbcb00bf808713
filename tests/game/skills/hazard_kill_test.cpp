// A hazard's kill is a kill like any other: the wave's enemy dies, pays its coins and counts for
// the task list, and the hazard no longer reaches it.

#include "game/common/keys.h"
#include "game/enemies/enemy_spawner.h"
#include "game/skills/spikes.h"
#include "platform/physics/box_collider.h"
#include "tests/game/enemies/enemy_fixture.h"

namespace kelvarra::test {
namespace {

TEST_F(Enemies, SpikesKillAnEnemyThatPaysItsCoinsAndIsNotHitAgain) {
  world.Create("EnemySpawner").Add<game::EnemySpawner>().EnemyHeath = 100;
  platform::SceneObject& row = world.Create("Spikes");
  auto& box = row.Add<platform::BoxCollider>();
  box.isTrigger = true;
  box.size = {8.0f, 2.0f, 2.0f};
  box.centre = {0.0f, 1.2f, 0.0f};
  game::Spikes& spikes = row.Add<game::Spikes>();
  world.Prefs().SetInt(game::keys::kCoins, 0);
  game::Enemy& enemy = Spawn({0.0f, 0.0f, 0.0f});
  enemy.SetMaxHealth(15);
  world.Step(1, 0.3f);
  EXPECT_EQ(enemy.Health, 5);  // the entry hit of 10
  EXPECT_FLOAT_EQ(enemy.HealthBar->Value(), 5.0f);
  world.Step(3, 0.3f);  // the first period ends in the 4th frame
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(Key(game::keys::kCoins), 10);
  world.Step(10, 0.3f);
  EXPECT_TRUE(spikes.Inside().empty());
  EXPECT_TRUE(registry->Enemies.empty());
  EXPECT_EQ(kills, 1);
}

}  // namespace
}  // namespace kelvarra::test

#include "game/skills/hazard_damage.h"

#include "game/skills/acid.h"
#include "game/skills/air_bomb.h"
#include "game/skills/frame.h"
#include "game/skills/mine.h"
#include "game/skills/saw.h"
#include "game/skills/spikes.h"
#include "platform/core/log.h"
#include "tests/game/skills/hazard_fixture.h"

#include <functional>

namespace kelvarra::test {
namespace {

// Adds the hazard to `object` (its creation runs at once) and returns the damage it took.
using MakeHazard = std::function<int(platform::SceneObject&)>;

const struct {
  const char* name;
  MakeHazard make;
} kHazards[] = {
    {"Spikes", [](platform::SceneObject& o) { return o.Add<game::Spikes>().Damage; }},
    {"Frame", [](platform::SceneObject& o) { return o.Add<game::Frame>().Damage; }},
    {"Saw", [](platform::SceneObject& o) { return o.Add<game::Saw>().Damage; }},
    {"Acid", [](platform::SceneObject& o) { return o.Add<game::Acid>().Damage; }},
    {"Mine", [](platform::SceneObject& o) { return o.Add<game::Mine>().Damage; }},
    {"AirBomb", [](platform::SceneObject& o) { return o.Add<game::AirBomb>().Damage; }},
};

TEST_F(Hazards, DamageIsTheWavesHealthTimesTheFactorRoundedHalfToEven) {
  const int healths[] = {25, 35, 100, 150, 250, 10};
  // Per hazard, in the order of kHazards, the damage for each health above.
  const std::vector<int> expected[] = {
      {2, 4, 10, 15, 25, 1},  // Spikes, 0.1
      {1, 2, 5, 8, 12, 0},    // Frame, 0.05
      {1, 1, 4, 6, 10, 0},    // Saw, 0.04
      {1, 1, 3, 4, 8, 0},     // Acid, 0.03
      {2, 4, 10, 15, 25, 1},  // Mine, 0.1
      {2, 4, 10, 15, 25, 1},  // AirBomb, 0.1
  };
  for (size_t h = 0; h < std::size(kHazards); ++h) {
    SCOPED_TRACE(kHazards[h].name);
    std::vector<int> damage;
    for (int health : healths) {
      spawner->EnemyHeath = health;
      damage.push_back(kHazards[h].make(world.Create(kHazards[h].name)));
    }
    EXPECT_EQ(damage, expected[h]);
  }
  // Fixed at creation: a later change of the wave does not reach a standing hazard.
  spawner->EnemyHeath = 1000;
  EXPECT_EQ(world.Scene().Find<game::Spikes>()->Damage, 2);
}

TEST(HazardDamage, WithoutAWaveSpawnerAHazardDealsNothingAndSaysSoOnce) {
  for (const auto& hazard : kHazards) {
    SCOPED_TRACE(hazard.name);
    GameWorld world;
    platform::SceneObject& parent = world.Create("Field");
    platform::log::Capture log;
    const int damage = hazard.make(world.Create(hazard.name, &parent));
    world.Step(3);
    EXPECT_EQ(damage, 0);
    int warnings = 0;
    for (const std::string& line : log.Lines())
      warnings += line.find(std::string("Field/") + hazard.name) != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
  }
}

}  // namespace
}  // namespace kelvarra::test

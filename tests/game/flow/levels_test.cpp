/*
 * Places layouts through the level chooser and checks which of three code-built ones appears,
 * where it stands and what the choice leaves in the preferences. A test fills the preferences
 * first, then calls Choose to build the chooser and Placed to step the world and look for the
 * result. The last test adds a game controller to check that the reset comes before the
 * controller's start-up.
 */
#include "game/flow/levels.h"

#include "game/common/keys.h"
#include "game/flow/level.h"
#include "platform/render/render_settings.h"
#include "tests/game/flow/controller_fixture.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::CodeTemplate;
using platform::Scene;
using platform::SceneObject;

// The fixture owns the templates and the chooser gets bare pointers to them, so they outlive the
// worlds made inside the test bodies.
class LevelChoice : public testing::Test {
 protected:
  LevelChoice() {
    for (int i = 1; i <= 3; ++i) {
      // The number is captured by value because the template runs long after this loop has ended.
      layouts.push_back(std::make_unique<CodeTemplate>(
          "layout" + std::to_string(i), [i](Scene& scene, SceneObject* parent) {
            SceneObject& root = scene.CreateObject("Layout" + std::to_string(i), parent);
            root.Add<Level>().color = {0.1f * i, 0.0f, 0.0f, 1.0f};
            return &root;
          }));
    }
  }
  // Loads a scene with a level chooser and returns the name of the layout it placed.
  std::string Choose(GameWorld& world, bool reset = false) {
    // The batch holds the creation hooks back until this call ends, so the chooser's flag,
    // position and layouts are filled in before they run.
    Scene::CreationBatch batch(world.Scene());
    auto& levels = world.Create("Levels").Add<Levels>();
    levels.Reset = reset;
    levels.SpawnPosition = {0, 0, 5};
    for (auto& layout : layouts)
      levels.Lvls.push_back(layout.get());
    return {};
  }
  // Steps once, then gives the lowest-numbered layout found, or "none"; a layout must also stand
  // at the z of 5 that Choose set.
  std::string Placed(GameWorld& world) {
    world.Step();
    for (int i = 1; i <= 3; ++i) {
      if (auto* o = world.Scene().FindObject("Layout" + std::to_string(i))) {
        EXPECT_FLOAT_EQ(o->Position().z, 5.0f);
        return o->Name();
      }
    }
    return "none";
  }
  std::vector<std::unique_ptr<CodeTemplate>> layouts;
};

TEST_F(LevelChoice, CurrentLevelPicksTheLayoutAndWrapsPastTheLast) {
  const struct {
    std::optional<int> current;
    const char* layout;
    int stored;
  } cases[] = {
      {std::nullopt, "Layout1", -1}, {1, "Layout1", 1}, {3, "Layout3", 3}, {4, "Layout1", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    GameWorld world;
    if (c.current) world.Prefs().SetInt(keys::kCurrentLevel, *c.current);
    Choose(world);
    EXPECT_EQ(Placed(world), c.layout);
    // -1 is the fallback for a missing key: with no level stored none is written, while 4, one
    // past the three layouts, is written back as 1.
    EXPECT_EQ(world.Prefs().GetInt(keys::kCurrentLevel, -1), c.stored);
  }
}

TEST_F(LevelChoice, ResetEmptiesTheStoreAndStartsAtBossLevelFive) {
  GameWorld world;
  world.Prefs().SetInt(keys::kLaunch, 1);
  world.Prefs().SetInt(keys::kCurrentLevel, 3);
  world.Prefs().SetInt(keys::kCoins, 99);
  Choose(world, /*reset=*/true);
  EXPECT_EQ(Placed(world), "Layout1");
  EXPECT_FALSE(world.Prefs().HasKey(keys::kLaunch));
  EXPECT_FALSE(world.Prefs().HasKey(keys::kCoins));
  EXPECT_EQ(world.Prefs().GetInt(keys::kCurrentLevel, 0), 1);
  EXPECT_EQ(world.Prefs().GetInt(keys::kLevel, 0), 5);
  EXPECT_EQ(world.Prefs().GetInt(keys::kBossLevel, 0), 5);
}

TEST_F(LevelChoice, TheLayoutSetsTheFogColour) {
  GameWorld world;
  world.Prefs().SetInt(keys::kCurrentLevel, 2);
  Choose(world);
  world.Step(2);
  // Layout 2 was built with a red of 0.1 * 2 = 0.2, which tells it from the other two.
  EXPECT_FLOAT_EQ(world.Scene().System<platform::RenderSettings>().fogColor.r, 0.2f);
}
// A reset empties the store before the controller's start-up writes its keys, so the first
// purchase finds the coins the label shows.
TEST_F(LevelChoice, ResetComesBeforeTheControllersStartUp) {
  GameWorld world;
  world.Prefs().SetInt(keys::kCoins, 99);
  world.Prefs().SetInt(keys::kTowerSpawnCost, 30);
  world.Prefs().SetInt(keys::kSound, 0);
  Controller controller(world);
  Choose(world, /*reset=*/true);
  EXPECT_EQ(Placed(world), "Layout1");
  // Start-up adds 20 coins: the emptied store gives 20, the old 99 would give 119, and a reset
  // coming afterwards would leave no key and read -1.
  EXPECT_EQ(world.Prefs().GetInt(keys::kCoins, -1), 20);
  EXPECT_EQ(world.Prefs().GetInt(keys::kTowerSpawnCost, -1), 20);
  // A stored 0 survives start-up, so a 1 here means the old setting was already gone.
  EXPECT_EQ(world.Prefs().GetInt(keys::kSound, -1), 1);
  EXPECT_EQ(world.Prefs().GetInt(keys::kBossLevel, 0), 5);
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Boots a fresh world for each launch value and checks which scene is requested and what the
 * launch key holds afterwards.
 */
#include "game/flow/load_game.h"

#include "game/common/keys.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::CodeTemplate;
using platform::Scene;
using platform::SceneObject;

TEST(LoadGame, FirstStartGoesToTheTutorialEveryLaterOneToTheMainScene) {
  const struct {
    std::optional<int> launch;
    const char* scene;
    int launchAfter;
  } cases[] = {{std::nullopt, "KelvarraTutorial", 1}, {1, "Kelvarra", 1}, {7, "Kelvarra", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    GameWorld world;
    if (c.launch) world.Prefs().SetInt(keys::kLaunch, *c.launch);
    world.Create("Boot").Add<LoadGame>();
    // No step is needed: adding the behaviour already makes the request.
    EXPECT_EQ(world.engine.RequestedScene(), std::optional<std::string>(c.scene));
    // A missing key becomes 1, while a stored 7 stays 7 and still counts as launched.
    EXPECT_EQ(world.Prefs().GetInt(keys::kLaunch, -1), c.launchAfter);
  }
}

}  // namespace
}  // namespace kelvarra::test

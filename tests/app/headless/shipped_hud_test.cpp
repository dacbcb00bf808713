// The shipped HUD under a player's touches.

#include "platform/ui/hud_rect.h"
#include "tests/app/headless/shipped_game.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarra::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Step(ShippedGame& game, int frames) {
  for (int i = 0; i < frames; ++i) game.Engine().Step(kFrame);
}

// Presses and releases the primary touch at the centre of the object's rectangle on the screen.
void TapOn(ShippedGame& game, const std::string& path) {
  const platform::SceneObject* object = game.Find(path);
  ASSERT_NE(object, nullptr) << path;
  const platform::Vec2 centre = object->Get<platform::HudRect>()->ScreenRect().Center();
  game.Input().PressPrimary(centre);
  Step(game, 1);
  game.Input().ReleasePrimary(centre);
  Step(game, 1);
}

// The skills HUD's root lies under the level HUD and its full-screen drag surface.
TEST(ShippedHud, ATapOnTheSkillsButtonOpensTheSkillsPanel) {
  ShippedGame game;
  ASSERT_TRUE(game.Ok());
  Step(game, 30);
  ASSERT_FALSE(game.Find("SkillsHud/Panel")->ActiveSelf());
  TapOn(game, "SkillsHud/SkillsButton");
  EXPECT_TRUE(game.Find("SkillsHud/Panel")->ActiveSelf());
}

}  // namespace
}  // namespace kelvarra::test

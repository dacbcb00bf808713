// The shipped HUD under a player's touches, and its layout in the window sizes it is made for.

#include "game/flow/ui.h"
#include "platform/ui/button.h"
#include "platform/ui/hud_layout.h"
#include "platform/ui/hud_rect.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/hud_system.h"
#include "tests/app/headless/shipped_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Step(ShippedGame& game, int frames) {
  for (int i = 0; i < frames; ++i)
    game.Engine().Step(kFrame);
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

// A text smaller than this many pixels is too small to read.
constexpr float kSmallestReadableFontPixels = 10.0f;

// A shown, interactable button and where it lies on the screen.
struct ShownButton {
  std::string path;
  platform::Rect screenRect;
};

std::string PathOf(const platform::SceneObject& object) {
  std::string path = object.Name();
  for (const platform::SceneObject* at = object.Parent(); at; at = at->Parent()) {
    path = at->Name() + "/" + path;
  }
  return path;
}

// Every shown, interactable button of the scene's HUD that a tap at its centre reaches: the ones a
// player can press, not those under an open panel's backdrop.
std::vector<ShownButton> ReachableButtons(ShippedGame& game) {
  platform::HudSystem& hud = game.Engine().ActiveScene().System<platform::HudSystem>();
  std::vector<ShownButton> buttons;
  for (platform::HudRoot* root : hud.Roots()) {
    for (const platform::HudElement& element : platform::LayOutHud(*root)) {
      const platform::Button* button = element.object->Get<platform::Button>();
      if (!button || !button->Shown() || !button->interactable) continue;
      const platform::Rect rect = root->Screen().ToPixels(element.hudRect);
      const platform::HudWidget* hit = hud.HitTest(rect.Center());
      for (const platform::SceneObject* at = hit ? &hit->Object() : nullptr; at;
           at = at->Parent()) {
        if (at->Get<platform::Button>() == button) {
          buttons.push_back({PathOf(*element.object), rect});
          break;
        }
      }
    }
  }
  return buttons;
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  const platform::Vec2 low = glm::max(a.min, b.min);
  const platform::Vec2 high = glm::min(a.Max(), b.Max());
  return high.x - low.x > 0.5f && high.y - low.y > 0.5f;
}

// Each screen of the game with each of its panels open, in portrait and landscape windows: what it
// draws stays on the screen, an open panel's backdrop dims all of it, its text is large enough to
// read, the buttons of the front-most panel can all be tapped and no two of them overlap.
TEST(ShippedHud, EveryPanelFitsTheWindowAndItsButtonsCanBeTapped) {
  struct Screen {
    std::string name;
    std::string scene;
    std::function<void(ShippedGame&)> open;
    std::vector<std::string> mustReach;  // buttons the open panel must offer
    bool dimmed = true;                  // a panel's backdrop covers the screen
  };
  auto press = [](const char* path) {
    return [path](ShippedGame& game) { ASSERT_TRUE(platform::PressButton(*game.Find(path))); };
  };
  const std::vector<Screen> screens = {
      {"main",
       "Kelvarra",
       [](ShippedGame&) {},
       {"HUD/BuyTower", "HUD/ShopButton", "HUD/TasksButton", "HUD/Settings/Pause",
        "HUD/Settings/Sound", "HUD/Settings/Vibration", "HUD/Speed", "SkillsHud/SkillsButton"},
       false},
      {"shop",
       "Kelvarra",
       press("HUD/ShopButton"),
       {"HUD/Shop/Card/Damage/Buy", "HUD/Shop/Card/TowerLevel/Buy", "HUD/Shop/Card/Close"}},
      {"tasks", "Kelvarra", press("HUD/TasksButton"), {"HUD/TasksList/Card/Close"}},
      {"skills",
       "Kelvarra",
       press("SkillsHud/SkillsButton"),
       {"SkillsHud/Panel/Card/Buy", "SkillsHud/Panel/Card/Close"}},
      {"pause", "Kelvarra", press("HUD/Settings/Pause"), {"HUD/PausePanel/Card/Action"}},
      {"victory",
       "Kelvarra",
       [](ShippedGame&) { game::UI::instance->Victory(); },
       {"HUD/Victory/Card/Action"}},
      {"fail",
       "Kelvarra",
       [](ShippedGame&) { game::UI::instance->Fail(); },
       {"HUD/Fail/Card/Action"}},
      {"tutorial", "KelvarraTutorial", [](ShippedGame&) {}, {"HUD/BuyTower"}, false},
  };
  const std::vector<platform::Vec2> windows = {{1080, 1920}, {720, 1280}, {1280, 720}, {540, 960}};
  for (const platform::Vec2 window : windows) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(screen.name + " at " + std::to_string(int(window.x)) + " x " +
                   std::to_string(int(window.y)));
      ShippedGame game(1, screen.scene);
      ASSERT_TRUE(game.Ok());
      game.Input().SetScreenSize(window);
      Step(game, 30);
      screen.open(game);
      Step(game, 30);

      const platform::Rect onScreen{{-0.5f, -0.5f}, window + platform::Vec2(1.0f)};
      bool dimmed = false;
      for (const platform::HudDrawItem& item :
           game.Engine().ActiveScene().System<platform::HudSystem>().DrawList()) {
        if (item.kind == platform::HudDrawKind::kShadow) continue;
        SCOPED_TRACE(item.text);
        EXPECT_TRUE(onScreen.Contains(item.screenRect.min) &&
                    onScreen.Contains(item.screenRect.Max()))
            << "min " << item.screenRect.min.x << ", " << item.screenRect.min.y << " size "
            << item.screenRect.size.x << " x " << item.screenRect.size.y;
        if (item.kind == platform::HudDrawKind::kText && !item.text.empty()) {
          EXPECT_GE(item.fontSizePixels, kSmallestReadableFontPixels);
        }
        dimmed |= item.kind == platform::HudDrawKind::kPanel && item.screenRect.min.x <= 0.5f &&
                  item.screenRect.min.y <= 0.5f && item.screenRect.Max().x >= window.x - 0.5f &&
                  item.screenRect.Max().y >= window.y - 0.5f;
      }
      EXPECT_EQ(dimmed, screen.dimmed);

      const std::vector<ShownButton> buttons = ReachableButtons(game);
      for (const std::string& path : screen.mustReach) {
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                [&](const ShownButton& b) { return b.path == path; }))
            << path << " cannot be tapped";
      }
      for (size_t i = 0; i < buttons.size(); ++i) {
        for (size_t j = i + 1; j < buttons.size(); ++j) {
          EXPECT_FALSE(Overlap(buttons[i].screenRect, buttons[j].screenRect))
              << buttons[i].path << " overlaps " << buttons[j].path;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvarra::test

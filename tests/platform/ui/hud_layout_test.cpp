#include "platform/ui/hud_layout.h"

#include "platform/ui/button.h"
#include "platform/ui/hud_draw_list.h"
#include "platform/ui/hud_system.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/hud_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(HudLayout, ListsShownObjectsInDrawOrderWithTheirRectangles) {
  test::HudWorld hud;
  SceneObject& a = hud.Element("A", hud.root, {0, 0}, {0, 0}, {100, 100}, {400, 400});
  hud.Element("A1", a, {1, 1}, {1, 1}, {0, 0}, {50, 50});
  SceneObject& hidden = hud.Element("Hidden", a, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  hud.Element("UnderHidden", hidden, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  hidden.SetActive(false);
  hud.Element("A2", a, {0, 0}, {0, 0}, {0, 0}, {20, 20});
  hud.Element("B", hud.root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  hud.world.Scene().Destroy(*hud.world.Scene().FindObject("Hud/B"));

  const std::vector<HudElement> elements = LayOutHud(*hud.root.Get<HudRoot>());
  std::vector<std::string> names;
  for (const HudElement& element : elements)
    names.push_back(element.object->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Hud", "A", "A1", "A2"}));
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].hudRect, (Rect{{0, 0}, {1080, 1920}}));
  EXPECT_EQ(elements[1].hudRect, (Rect{{100, 100}, {400, 400}}));
  EXPECT_EQ(elements[2].hudRect, (Rect{{450, 450}, {50, 50}}));
  EXPECT_EQ(elements[3].hudRect, (Rect{{100, 100}, {20, 20}}));
}

TEST(HudLayout, AnElementThatFillsItsParentCoversItWhateverItsSize) {
  test::HudWorld hud;
  SceneObject& backdrop = hud.Element("Backdrop", hud.root, {0, 0}, {0, 0}, {70, 80}, {10, 10});
  backdrop.Get<HudRect>()->fillParent = true;
  SceneObject& card = hud.Element("Card", backdrop, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  for (const Vec2 window : {Vec2(1080, 1920), Vec2(1280, 720), Vec2(3000, 500)}) {
    hud.input.SetScreenSize(window);
    const Rect root = HudSpaceRectOf(hud.root);
    EXPECT_EQ(HudSpaceRectOf(backdrop), root);
    EXPECT_EQ(card.Get<HudRect>()->HudSpaceRect().Center(), root.Center());
  }
}

// An element taller or wider than its parent, less the margins, shrinks about its anchor point
// until it lies within; one that already does, or that does not fit, keeps its size.
TEST(HudLayout, AnElementThatFitsInItsParentShrinksAboutItsAnchorToStayWithin) {
  struct Case {
    std::string name;
    Vec2 anchor, pivot, position, size;
    bool fit;
    Vec2 marginMin, marginMax;
    Rect placed;  // in the 1000 x 600 parent at (100, 200)
  };
  const std::vector<Case> cases = {
      {"already within",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {400, 300},
       true,
       {0, 0},
       {0, 0},
       {{400, 350}, {400, 300}}},
      {"too tall, centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {400, 1200},
       true,
       {0, 0},
       {0, 0},
       {{500, 200}, {200, 600}}},
      {"too tall, with margins",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {400, 1200},
       true,
       {0, 100},
       {0, 20},
       {{533.333f, 300}, {133.333f, 400}}},
      {"too wide, hanging from the top",
       {0.5f, 1},
       {0.5f, 1},
       {0, -100},
       {2000, 500},
       true,
       {0, 0},
       {0, 0},
       {{100, 500}, {1000, 250}}},
      {"too tall, not fitting",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {400, 1200},
       false,
       {0, 0},
       {0, 0},
       {{400, -100}, {400, 1200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HudWorld hud;
    SceneObject& parent = hud.Element("Parent", hud.root, {0, 0}, {0, 0}, {100, 200}, {1000, 600});
    SceneObject& card = hud.Element("Card", parent, c.anchor, c.pivot, c.position, c.size);
    HudRect& rect = *card.Get<HudRect>();
    rect.fitInParent = c.fit;
    rect.fitMarginMin = c.marginMin;
    rect.fitMarginMax = c.marginMax;
    test::ExpectRectNear(rect.HudSpaceRect(), c.placed);
  }
}

// A shrunk card's content shrinks with it: where it is laid out, drawn and touched.
TEST(HudLayout, AShrunkCardsContentIsDrawnAndTouchedWhereItShows) {
  test::HudWorld hud;
  hud.input.SetScreenSize({1280, 720});  // a 1920 x 1080 root, 0.667 pixels a unit
  SceneObject& card =
      hud.Element("Card", hud.root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 2160});
  card.Get<HudRect>()->fitInParent = true;  // shrinks to half about the root's centre
  SceneObject& close = hud.Element("Close", card, {0.5f, 0}, {0.5f, 0}, {0, 40}, {400, 200});
  int clicks = 0;
  const Subscription clicked = close.Add<Button>().onClick.AddListener([&clicks] { ++clicks; });
  Text& label =
      hud.Element("Label", close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}).Add<Text>();
  label.text = "CLOSE";
  label.fontSize = 60;

  test::ExpectRectNear(close.Get<HudRect>()->HudSpaceRect(), {{860, 20}, {200, 100}});
  const std::vector<HudDrawItem> items = hud.world.Scene().System<HudSystem>().DrawList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NEAR(items[0].fontSizePixels, 60 * 0.5f * 720 / 1080.0f, 1e-3f);

  // The designed place of the button, 40 units above the bottom of an unshrunk card, is now
  // below the card; the shrunk button sits at 20..120 units above the root's bottom edge.
  hud.Tap({640, 720 - 60 / 1.5f});
  EXPECT_EQ(clicks, 1);
  hud.Tap({640, 720 - 130 / 1.5f});
  EXPECT_EQ(clicks, 1) << "above the shrunk button";

  // A coin moved onto the shrunk button lands on it.
  HudRect& coin = *hud.Element("Coin", card, {0, 0}, {0.5f, 0.5f}, {0, 0}, {50, 50}).Get<HudRect>();
  coin.SetHudPosition(close.Get<HudRect>()->HudPosition());
  EXPECT_NEAR(coin.HudPosition().x, 960, 1e-2f);
  EXPECT_NEAR(coin.HudPosition().y, 20, 1e-2f);
}

}  // namespace
}  // namespace platform

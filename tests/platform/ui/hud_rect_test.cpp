/*
 * Checks how an element's anchor, pivot, position and size become a rectangle in HUD space, where
 * y points up, and then in screen pixels, where y points down. The tests build small object trees
 * in a HudWorld, change the window size or a parent's position, and compare the rectangles read
 * back. No world step comes between such a change and the read, so the rectangles have to follow
 * at once.
 */
#include "platform/ui/hud_rect.h"

#include "platform/ui/hud_screen.h"
#include "tests/platform/ui/hud_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

void ExpectPointNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "y";
}

TEST(HudRect, CornerAnchoredElementsStayInTheirCornersAsTheWindowChanges) {
  struct Case {
    std::string window;
    Vec2 pixels;
    Rect topRight;    // screen pixels
    Rect bottomLeft;  // screen pixels
  };
  // Scale = min(w / 1080, h / 1920) in portrait, min(w / 1920, h / 1080) in landscape: 1, 0.5,
  // 1, 0.5, 0.375 and 1.
  const std::vector<Case> cases = {
      {"reference portrait", {1080, 1920}, {{860, 30}, {200, 100}}, {{40, 1770}, {100, 100}}},
      {"half-size portrait", {540, 960}, {{430, 15}, {100, 50}}, {{20, 885}, {50, 50}}},
      {"reference landscape", {1920, 1080}, {{1700, 30}, {200, 100}}, {{40, 930}, {100, 100}}},
      {"half-size landscape", {960, 540}, {{850, 15}, {100, 50}}, {{20, 465}, {50, 50}}},
      {"wider than the landscape reference",
       {1280, 405},
       {{1197.5f, 11.25f}, {75, 37.5f}},
       {{15, 348.75f}, {37.5f, 37.5f}}},
      {"taller than the reference",
       {1080, 2400},
       {{860, 30}, {200, 100}},
       {{40, 2250}, {100, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    test::HudWorld hud;
    HudRect& topRight =
        *hud.Element("Wallet", hud.root, {1, 1}, {1, 1}, {-20, -30}, {200, 100}).Get<HudRect>();
    HudRect& bottomLeft =
        *hud.Element("Pause", hud.root, {0, 0}, {0, 0}, {40, 50}, {100, 100}).Get<HudRect>();
    // The window changes after the elements exist, so rectangles fixed at creation would fail
    // here.
    hud.input.SetScreenSize(c.pixels);
    test::ExpectRectNear(topRight.ScreenRect(), c.topRight);
    test::ExpectRectNear(bottomLeft.ScreenRect(), c.bottomLeft);
  }
}

TEST(HudRect, ChildrenLayOutInTheirParentsRectangle) {
  test::HudWorld hud;
  SceneObject& panel =
      hud.Element("Panel", hud.root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  SceneObject& label = hud.Element("Label", panel, {0, 1}, {0, 1}, {10, -10}, {50, 20});
  SceneObject& group = hud.world.Create("Group", &panel);
  SceneObject& grouped = hud.Element("Grouped", group, {1, 0}, {1, 0}, {0, 0}, {30, 30});

  EXPECT_EQ(panel.Get<HudRect>()->HudSpaceRect(), (Rect{{340, 860}, {400, 200}}));
  // The label hangs from the panel's top-left corner (340, 1060): its own top-left goes to (350,
  // 1050), and 20 units of height bring the lower edge to 1030.
  EXPECT_EQ(label.Get<HudRect>()->HudSpaceRect(), (Rect{{350, 1030}, {50, 20}}));
  EXPECT_EQ(HudSpaceRectOf(group), (Rect{{340, 860}, {400, 200}}))
      << "an object without a HudRect spans its parent's rectangle";
  // The group adds no offset, so the anchor is the panel's lower-right corner (740, 860), and the
  // pivot takes off the width of 30.
  EXPECT_EQ(grouped.Get<HudRect>()->HudSpaceRect(), (Rect{{710, 860}, {30, 30}}));

  panel.Get<HudRect>()->position = {100, -60};
  EXPECT_EQ(label.Get<HudRect>()->HudSpaceRect(), (Rect{{450, 970}, {50, 20}}))
      << "children follow their parent";
}

TEST(HudRect, TheRootIsTheWholeWindowWhateverItsOwnRect) {
  test::HudWorld hud;
  // If the root's own HudRect counted, its 10 x 10 size would show in the results below.
  HudRect& ignored = hud.root.Add<HudRect>();
  ignored.size = {10, 10};
  hud.input.SetScreenSize({1280, 720});
  const Rect root = HudSpaceRectOf(hud.root);
  test::ExpectRectNear(root, {{0, 0}, {1920, 1080}});
  test::ExpectRectNear(hud.root.Get<HudRoot>()->Screen().ToPixels(root), {{0, 0}, {1280, 720}});
  // A window wider than the landscape reference area gets a wide root.
  hud.input.SetScreenSize({1280, 405});
  test::ExpectRectNear(HudSpaceRectOf(hud.root), {{0, 0}, {1280 / 0.375f, 1080}});
}

TEST(HudRect, HudPositionRoundTripsThroughAnyParentChain) {
  struct Case {
    std::string name;
    Vec2 parentAnchor, anchor, pivot;
    Vec2 target;  // root HUD space
  };
  const std::vector<Case> cases = {
      {"centred in a centred parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {540, 960}},
      {"top-right anchor, corner pivot", {0.5f, 0.5f}, {1, 1}, {1, 1}, {1000, 1800}},
      {"parent in the corner", {0, 1}, {0.2f, 0.7f}, {0, 0}, {123.5f, 1500.25f}},
      {"off the parent entirely", {1, 0}, {0, 0}, {0.5f, 0.5f}, {-200, 2500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HudWorld hud;
    SceneObject& parent =
        hud.Element("Panel", hud.root, c.parentAnchor, {0.5f, 0.5f}, {30, -40}, {500, 300});
    HudRect& coin =
        *hud.Element("Coin", parent, c.anchor, c.pivot, {0, 0}, {80, 60}).Get<HudRect>();
    coin.SetHudPosition(c.target);
    ExpectPointNear(coin.HudPosition(), c.target);
    // SetHudPosition places the pivot, not the corner: in the top-right case the pivot goes to
    // (1000, 1800) and the rectangle starts at (920, 1740).
    ExpectPointNear(coin.HudSpaceRect().min, c.target - c.pivot * Vec2(80, 60));
  }
}

TEST(HudRect, AnElementMovesOntoAnotherOneWithOtherParents) {
  test::HudWorld hud;
  SceneObject& victory =
      hud.Element("Victory", hud.root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {800, 600});
  HudRect& coin =
      *hud.Element("Coin", victory, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60}).Get<HudRect>();
  HudRect& wallet =
      *hud.Element("CoinWallet", hud.root, {0, 1}, {0, 1}, {40, -40}, {240, 90}).Get<HudRect>();
  // Both positions are in root HUD space, which lets elements with different parents and pivots
  // meet: the coin's centre lands on the wallet's top-left corner.
  coin.SetHudPosition(wallet.HudPosition());
  ExpectPointNear(coin.HudPosition(), wallet.HudPosition());
  ExpectPointNear(coin.HudPosition(), {40, 1880});
  ExpectPointNear(coin.ScreenRect().min, wallet.ScreenRect().min - Vec2(30, 30));
}

TEST(HudScreen, MapsHudSpaceOntoPixelsWithTheYAxisFlipped) {
  const HudScreen screen = HudScreen::ForPixels({540, 960});
  EXPECT_FLOAT_EQ(screen.pixelsPerUnit, 0.5f);
  ExpectPointNear(screen.ToPixels(Vec2(0, 0)), {0, 960});
  ExpectPointNear(screen.ToPixels(Vec2(1080, 1920)), {540, 0});
  // HUD y is measured up from the window's bottom: (960 - 200) / 0.5 = 1520.
  ExpectPointNear(screen.FromPixels({100, 200}), {200, 1520});
  for (const Vec2 point : {Vec2(0, 0), Vec2(17.5f, 903), Vec2(-40, 2100)}) {
    ExpectPointNear(screen.FromPixels(screen.ToPixels(point)), point);
  }
  // A rectangle's min is its lower-left corner in HUD space but its upper-left in pixels, so the
  // top edge at 200 + 400 = 600 units gives y = 960 - 300 = 660.
  test::ExpectRectNear(screen.ToPixels(Rect{{100, 200}, {300, 400}}), {{50, 660}, {150, 200}});
}

}  // namespace
}  // namespace platform

/*
 * Checks the list of draw items made from a tree of HUD widgets: which widgets appear, in what
 * order, and with what rectangles, colours and scales. Each test builds a small HUD under
 * `hud.root`, then reads the list from `BuildHudDrawList` directly or from the scene's
 * `HudSystem`, the way taken where presses and pulses are tested. Items are looked up by index, so
 * the order in which elements are created decides which item an expectation is about. Anchored
 * layout has y upwards in HUD units, while items are in screen pixels with y downwards.
 */
#include "platform/ui/hud_draw_list.h"

#include "platform/ui/button.h"
#include "platform/ui/hud_pulse.h"
#include "platform/ui/hud_system.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/hud_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Draw items named by their text, or by kind for widgets without text.
std::vector<std::string> Labels(const std::vector<HudDrawItem>& items) {
  std::vector<std::string> labels;
  for (const HudDrawItem& item : items) {
    switch (item.kind) {
      case HudDrawKind::kText:
        labels.push_back(item.text);
        break;
      case HudDrawKind::kPanel:
        labels.push_back("panel");
        break;
      case HudDrawKind::kImage:
        labels.push_back("image");
        break;
      case HudDrawKind::kSlider:
        labels.push_back("slider");
        break;
      case HudDrawKind::kShadow:
        labels.push_back("shadow");
        break;
    }
  }
  return labels;
}

Text& AddText(SceneObject& object, std::string text) {
  Text& label = object.Add<Text>();
  label.text = std::move(text);
  return label;
}

// The tree is walked depth first: an object's own widgets come before its children's, and a
// subtree is finished before the next sibling, so `footer` under the shop precedes `last`, a later
// child of the root.
TEST(HudDrawList, ParentsDrawFirstSiblingsInOrderHiddenOnesNot) {
  test::HudWorld hud;
  hud.root.Add<Panel>();
  SceneObject& shop = hud.Element("Shop", hud.root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800});
  shop.Add<Panel>();
  AddText(hud.Element("Title", shop, {0.5f, 1}, {0.5f, 1}, {0, 0}, {600, 100}), "title");
  SceneObject& row = hud.Element("Row", shop, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 80});
  AddText(row, "row");
  // Added after the text on the same object and expected after it in the list, so swapping the two
  // lines changes the expected labels.
  row.Add<Image>();
  AddText(hud.Element("Footer", shop, {0.5f, 0}, {0.5f, 0}, {0, 0}, {600, 100}), "footer");
  SceneObject& hidden = hud.Element("Hidden", hud.root, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  AddText(hidden, "hidden");
  AddText(hud.Element("UnderHidden", hidden, {0, 0}, {0, 0}, {0, 0}, {10, 10}), "under hidden");
  // Deactivating an object takes its subtree out of the list, so `UnderHidden` goes too. The
  // `Disabled` object below stays active and loses its text because the widget itself is switched
  // off.
  hidden.SetActive(false);
  AddText(hud.Element("Disabled", hud.root, {0, 0}, {0, 0}, {0, 0}, {10, 10}), "disabled")
      .SetEnabled(false);
  AddText(hud.Element("Last", hud.root, {0, 0}, {0, 0}, {0, 0}, {10, 10}), "last");

  EXPECT_EQ(
      Labels(BuildHudDrawList(*hud.root.Get<HudRoot>())),
      (std::vector<std::string>{"panel", "panel", "title", "row", "image", "footer", "last"}));

  hud.root.SetActive(false);
  EXPECT_TRUE(BuildHudDrawList(*hud.root.Get<HudRoot>()).empty());
}

TEST(HudDrawList, ItemsCarryTheWidgetsLookInPixels) {
  test::HudWorld hud;
  // Half the 1080 x 1920 layout in both directions, so a HUD unit becomes half a pixel in the
  // expectations below.
  hud.input.SetScreenSize({540, 960});
  const Sprite coin{"coin", {1.0f, 0.8f, 0.0f, 1.0f}, SpriteShape::kCoin};

  SceneObject& label = hud.Element("Coins", hud.root, {1, 1}, {1, 1}, {-20, -20}, {300, 80});
  Text& text = AddText(label, "1250");
  text.fontSize = 60;
  text.color = {0.9f, 0.9f, 0.2f, 1.0f};
  text.alignment = TextAlignment::kRight;

  SceneObject& icon = hud.Element("CoinIcon", hud.root, {0, 0}, {0, 0}, {0, 0}, {64, 64});
  Image& image = icon.Add<Image>();
  image.sprite = &coin;
  image.color = {0.5f, 1.0f, 1.0f, 0.5f};
  SceneObject& plain = hud.Element("Plain", hud.root, {0, 0}, {0, 0}, {0, 0}, {64, 64});
  plain.Add<Image>().color = {0.2f, 0.3f, 0.4f, 1.0f};

  SceneObject& bar =
      hud.Element("Progress", hud.root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
  Slider& slider = bar.Add<Slider>();
  slider.SetMaxValue(8);
  slider.SetValue(2);
  slider.fillColor = {0, 1, 0, 1};
  slider.backgroundColor = {0.1f, 0.1f, 0.1f, 1};

  const std::vector<HudDrawItem> items = BuildHudDrawList(*hud.root.Get<HudRoot>());
  ASSERT_EQ(items.size(), 4u);

  EXPECT_EQ(items[0].kind, HudDrawKind::kText);
  EXPECT_EQ(items[0].text, "1250");
  EXPECT_FLOAT_EQ(items[0].fontSizePixels, 30.0f) << "font size scales with the HUD";
  EXPECT_EQ(items[0].color, text.color);
  EXPECT_EQ(items[0].alignment, TextAlignment::kRight);
  EXPECT_EQ(items[0].screenRect, label.Get<HudRect>()->ScreenRect());
  // Worked out from the top right anchor: the label spans 760 to 1060 across and 1820 to 1900 up
  // in HUD units. Halved, its left edge is at 380, and its top, 1920 - 1900 = 20 units below the
  // screen's top, is at 10 pixels.
  EXPECT_EQ(items[0].screenRect, (Rect{{380, 10}, {150, 40}}));

  EXPECT_EQ(items[1].kind, HudDrawKind::kImage);
  EXPECT_EQ(items[1].sprite, &coin);
  // Multiplied channel by channel, alpha included: 0.5 x 1.0, 1.0 x 0.8, 1.0 x 0.0 and 0.5 x 1.0.
  EXPECT_EQ(items[1].color, ColorRgba(0.5f, 0.8f, 0.0f, 0.5f)) << "sprite colour times tint";
  EXPECT_EQ(items[2].sprite, nullptr);
  EXPECT_EQ(items[2].color, ColorRgba(0.2f, 0.3f, 0.4f, 1.0f));

  EXPECT_EQ(items[3].kind, HudDrawKind::kSlider);
  EXPECT_FLOAT_EQ(items[3].fillFraction, 0.25f);
  EXPECT_EQ(items[3].fillColor, slider.fillColor);
  EXPECT_EQ(items[3].color, slider.backgroundColor);

  text.text = "1300";
  EXPECT_EQ(BuildHudDrawList(*hud.root.Get<HudRoot>())[0].text, "1300")
      << "the list is built fresh from the widgets";
}

TEST(HudDrawList, AHeldButtonDrawsItsPicturesPressed) {
  test::HudWorld hud;
  SceneObject& buy = hud.ElementAt("Buy", hud.root, {540, 1700}, {300, 120});
  buy.Add<Image>();
  buy.Add<Button>();
  AddText(hud.Element("Price", buy, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60}), "20");
  AddText(hud.ElementAt("Elsewhere", hud.root, {540, 200}, {200, 60}), "elsewhere");

  auto pressedFlags = [&] {
    std::vector<bool> flags;
    for (const HudDrawItem& item : hud.world.Scene().System<HudSystem>().DrawList())
      flags.push_back(item.pressed);
    return flags;
  };
  // The list holds the button's image, the price under it and the unrelated text, in that order. A
  // press must mark the first two, since the pressed look passes from a button to its children.
  EXPECT_EQ(pressedFlags(), (std::vector<bool>{false, false, false}));
  hud.Press({540, 1700});
  EXPECT_EQ(pressedFlags(), (std::vector<bool>{true, true, false}));
  hud.Move({540, 1000});
  EXPECT_EQ(pressedFlags(), (std::vector<bool>{false, false, false}))
      << "moved off the button, it no longer looks pressed";
  // Still the same press: coming back over the button without having let go makes it look pressed
  // again.
  hud.Move({560, 1710});
  EXPECT_EQ(pressedFlags(), (std::vector<bool>{true, true, false}));
  hud.Release({560, 1710});
  EXPECT_EQ(pressedFlags(), (std::vector<bool>{false, false, false}));
}

// Held down, a button and everything under it shrink about the button's centre; let go, they
// spring back to their laid-out rectangles.
TEST(HudDrawList, AHeldButtonShrinksWithItsContentAboutItsCentre) {
  test::HudWorld hud;
  SceneObject& buy = hud.ElementAt("Buy", hud.root, {540, 1700}, {300, 120});
  buy.Add<Image>();
  buy.Add<Button>();
  // Hung from the button's left edge, so its centre differs from the button's and shrinking about
  // the wrong point would show.
  AddText(hud.Element("Price", buy, {0, 0.5f}, {0, 0.5f}, {0, 0}, {100, 60}), "20");
  const auto rects = [&] {
    std::vector<Rect> found;
    for (const HudDrawItem& item : hud.world.Scene().System<HudSystem>().DrawList())
      found.push_back(item.screenRect);
    return found;
  };
  const std::vector<Rect> at = rects();
  ASSERT_EQ(at.size(), 2u);
  hud.Press({540, 1700});
  const std::vector<Rect> held = rects();
  ASSERT_EQ(held.size(), 2u);
  for (size_t i = 0; i < at.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(held[i].size.x, at[i].size.x * Button::kPressedScale, 1e-3f);
    EXPECT_NEAR(held[i].size.y, at[i].size.y * Button::kPressedScale, 1e-3f);
  }
  EXPECT_NEAR(held[0].Center().x, at[0].Center().x, 1e-3f) << "the button keeps its centre";
  EXPECT_NEAR(held[0].Center().y, at[0].Center().y, 1e-3f);
  // The price's corner must keep its direction from the button's centre while the distance
  // shrinks: at a scale of 0.9, say, a corner 150 pixels to the left would end up 135 pixels to
  // the left.
  const Vec2 fromCentre = at[1].min - at[0].Center();
  EXPECT_NEAR(held[1].min.x, at[0].Center().x + fromCentre.x * Button::kPressedScale, 1e-3f)
      << "the price moves towards the button's centre";
  hud.Release({540, 1700});
  EXPECT_LT(rects()[0].size.x, at[0].size.x) << "just let go, it is still springing back";
  // The cast drops a part step, so one more is added to get past the end of the spring: 0.12
  // seconds, for example, would give 7.2, cut to 7, then 8. The comparison that follows is exact,
  // so the scale has to end at 1, not merely near it.
  hud.world.Step(static_cast<int>(Button::kSpringSeconds * 60.0f) + 1);
  EXPECT_EQ(rects(), at);
}

// A pulse swells its element and what lies under it, and settles back; a pulse under a held
// button scales on top of the button's shrink.
TEST(HudDrawList, APulseSwellsItsElementAndSettlesBack) {
  test::HudWorld hud;
  SceneObject& wallet = hud.ElementAt("Coins", hud.root, {200, 100}, {300, 100});
  AddText(wallet, "120");
  auto& pulse = wallet.Add<HudPulse>();
  pulse.scale = 1.5f;
  pulse.seconds = 0.5f;
  const float size = hud.world.Scene().System<HudSystem>().DrawList()[0].screenRect.size.x;
  pulse.Trigger();
  // No step is run after the trigger, so the pulse is caught at its full 1.5 times.
  const HudDrawItem swollen = hud.world.Scene().System<HudSystem>().DrawList()[0];
  EXPECT_NEAR(swollen.screenRect.size.x, size * 1.5f, 1e-3f);
  hud.world.Step(60);
  EXPECT_NEAR(hud.world.Scene().System<HudSystem>().DrawList()[0].screenRect.size.x, size, 1e-3f);
}

TEST(HudDrawList, ASpriteWithADropShadowDrawsItsShadowFirstBelowIt) {
  test::HudWorld hud;
  const Sprite plate{"plate", {1.0f, 1.0f, 1.0f, 0.5f}, SpriteShape::kRoundedRectangle, true};
  const Sprite flat{"flat", {1.0f, 1.0f, 1.0f, 1.0f}, SpriteShape::kRoundedRectangle, false};
  hud.ElementAt("Card", hud.root, {540, 900}, {600, 400}).Add<Image>().sprite = &plate;
  hud.ElementAt("Chip", hud.root, {540, 1500}, {100, 100}).Add<Image>().sprite = &flat;
  const std::vector<HudDrawItem> items = hud.world.Scene().System<HudSystem>().DrawList();
  EXPECT_EQ(Labels(items), (std::vector<std::string>{"shadow", "image", "image"}));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].sprite, &plate);
  // Screen y grows downwards, so the larger y puts the shadow lower. Coming first in the list, it
  // is painted over by its picture.
  EXPECT_GT(items[0].screenRect.min.y, items[1].screenRect.min.y) << "below, on screen";
  EXPECT_EQ(items[0].screenRect.size, items[1].screenRect.size);
  EXPECT_GT(items[0].blurPixels, 0.0f);
  // The sprite's own alpha of 0.5 carries over, so a half transparent picture casts a shadow half
  // as strong.
  EXPECT_FLOAT_EQ(items[0].color.a, kDropShadowOpacity * 0.5f) << "as faint as its picture";
  EXPECT_GT(items[1].cornerRadiusPixels, 0.0f);
  EXPECT_EQ(items[0].cornerRadiusPixels, items[1].cornerRadiusPixels);
}

}  // namespace
}  // namespace platform

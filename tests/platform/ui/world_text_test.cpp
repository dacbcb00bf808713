/*
 * Checks the draw list built for Text objects that stand in the world instead of under a HUD root.
 * Labels are placed before a camera, and the resulting items are compared with the camera's own
 * projection. A label gives two items, its shadow and then the text on top of it, so the tests
 * read index 0 as the shadow and index 1 as the label.
 */
#include "platform/ui/world_text.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/effect_look.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/text.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr Vec2 kScreen{1080.0f, 1920.0f};

// A camera at the origin looking along +z, and labels placed in front of it.
struct LabelWorld {
  kelvarra::test::TestWorld world;
  Input& input = world.engine.AddService<Input>();  // the HUD root's touch handling wants it
  Camera& camera = world.Create("Camera").Add<Camera>();

  Text& Label(std::string text, Vec3 position, float fontSize = 100.0f) {
    SceneObject& object = world.Create(text);
    // The name above took a copy of the text, which leaves the string whole to be moved into the
    // label below.
    object.SetPosition(position);
    Text& label = object.Add<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    return label;
  }
  std::vector<HudDrawItem> Items() {
    return BuildWorldTextDrawList(world.Scene(), camera, kScreen);
  }
};

// Pixels per world unit at `depth` for the default 60° field of view on kScreen.
float PixelsPerUnit(float depth) {
  // Half the screen's height spans tan(30°) x depth world units. At depth 10 that is 960 / 0.577 /
  // 10, about 166 pixels per unit, and half as many at depth 20.
  return kScreen.y * 0.5f / std::tan(glm::radians(30.0f)) / depth;
}

TEST(WorldText, ALabelKeepsItsWorldSizeAndStandsCentredOnItsPoint) {
  struct Case {
    const char* name;
    Vec3 position;
    float fontSize;
    float objectScale;
    float worldHeight;  // the line's height in world units
  };
  const Case cases[] = {
      {"a unit-high label at depth 10", {0, 0, 10}, 100, 1, 1.0f},
      {"twice as far, half as high on screen", {0, 0, 20}, 100, 1, 1.0f},
      {"a smaller font", {0, 0, 10}, 60, 1, 0.6f},
      {"an object scaled up", {0, 0, 10}, 100, 2, 2.0f},
      {"off the axis", {3, -2, 10}, 100, 1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelWorld labels;
    labels.Label("7", c.position, c.fontSize).Object().SetLocalScale(Vec3(c.objectScale));
    const std::vector<HudDrawItem> items = labels.Items();
    ASSERT_EQ(items.size(), 2u) << "the label and its shadow";
    const HudDrawItem& label = items[1];
    EXPECT_EQ(label.kind, HudDrawKind::kText);
    EXPECT_EQ(label.text, "7");
    // Font size 100 at scale 1 is one world unit high, so size 60 gives 0.6 x 166, about 100
    // pixels. The depth is z, not the distance, because the camera looks along +z; the label off
    // the axis is therefore no smaller.
    EXPECT_NEAR(label.fontSizePixels, c.worldHeight * PixelsPerUnit(c.position.z), 0.5f);
    const Vec3 point = labels.camera.WorldToScreenPoint(c.position, kScreen);
    const Vec2 centre = label.screenRect.min + label.screenRect.size * 0.5f;
    EXPECT_NEAR(centre.x, point.x, 0.01f);
    EXPECT_NEAR(centre.y, point.y, 0.01f);
    // The shadow lies just right of and below the label, in the shadow colour.
    EXPECT_GT(items[0].screenRect.min.x, label.screenRect.min.x);
    EXPECT_GT(items[0].screenRect.min.y, label.screenRect.min.y);
    EXPECT_EQ(items[0].color, kWorldTextShadowColor);
  }
}

TEST(WorldText, OnlyShownLabelsInTheWorldAndInViewDraw) {
  LabelWorld labels;
  labels.Label("shown", {0, 0, 10});
  labels.Label("hidden", {0, 0, 10}).Object().SetActive(false);
  labels.Label("behind", {0, 0, -10});
  labels.Label("grown from nothing", {0, 0, 10}).Object().SetLocalScale(Vec3(0.0f));
  labels.Label("", {0, 0, 10});
  SceneObject& hud = labels.world.Create("Hud");
  hud.Add<HudRoot>();
  labels.world.Create("HudLabel", &hud).Add<Text>().text = "in the hud";

  std::vector<std::string> drawn;
  for (const HudDrawItem& item : labels.Items()) {
    // Shadows carry the same text as their labels, so they are told apart by colour and left out.
    if (item.color != kWorldTextShadowColor) drawn.push_back(item.text);
  }
  EXPECT_EQ(drawn, std::vector<std::string>{"shown"});
}

// The labels are created in neither depth order, so the list has to be sorted to pass. Drawing
// from depth 30 to 5 lets nearer labels cover farther ones, and a shadow stays next to its own
// label.
TEST(WorldText, FarLabelsDrawFirst) {
  LabelWorld labels;
  labels.Label("near", {0, 0, 5});
  labels.Label("far", {1, 0, 30});
  labels.Label("middle", {-1, 0, 12});
  std::vector<std::string> order;
  for (const HudDrawItem& item : labels.Items())
    order.push_back(item.text);
  EXPECT_EQ(order, (std::vector<std::string>{"far", "far", "middle", "middle", "near", "near"}));
}

// A floating number: its look rises it in the world and fades it, the shadow with it; faded
// out it draws nothing.
TEST(WorldText, ALabelUnderALookRisesAndFadesWithIt) {
  LabelWorld labels;
  Text& number = labels.Label("-12", {0, 0, 10});
  number.bold = true;
  auto& look = number.Object().Add<EffectLook>();
  look.seconds = 1.0f;
  look.rise = 2.0f;
  look.endOpacity = 0.0f;
  // Read before any step, while the look has not yet moved the label.
  const float restY = labels.Items()[1].screenRect.Center().y;
  labels.world.Step(30);
  const std::vector<HudDrawItem> halfway = labels.Items();
  ASSERT_EQ(halfway.size(), 2u);
  EXPECT_TRUE(halfway[1].bold);
  EXPECT_LT(halfway[1].screenRect.Center().y, restY) << "higher on screen";
  EXPECT_LT(halfway[1].color.a, 1.0f);
  EXPECT_GT(halfway[1].color.a, 0.0f);
  // The shadow's own opacity is multiplied by the label's, so at half fade it has half its usual
  // alpha.
  EXPECT_FLOAT_EQ(halfway[0].color.a, kWorldTextShadowColor.a * halfway[1].color.a);
  // 70 steps in all take the look past its one second, and at opacity 0 both items are left out of
  // the list.
  labels.world.Step(40);
  EXPECT_TRUE(labels.Items().empty());
}

}  // namespace
}  // namespace platform

#include "platform/ui/hud_layout.h"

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

}  // namespace
}  // namespace platform

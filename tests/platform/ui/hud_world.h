/*
 * Gives the HUD tests a scene they can touch: elements are laid out under a root, and a touch
 * helper hands its event to Input and then steps the world, so the HUD has handled it when the
 * helper returns.
 */
#pragma once
// A test world with Input and one HUD root, and helpers to build elements and touch them.

#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/hud_rect.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/rect.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace platform {

// GoogleTest finds this through the namespace of Rect and prints readable rectangles in failures
// instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const Rect& rect) {
  return out << "{min (" << rect.min.x << ", " << rect.min.y << "), size (" << rect.size.x << ", "
             << rect.size.y << ")}";
}

namespace test {

inline void ExpectRectNear(const Rect& actual, const Rect& expected) {
  SCOPED_TRACE(testing::Message() << "actual " << actual << ", expected " << expected);
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
  EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3f);
  EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3f);
}

// The order of the fields matters, as they are initialised from top to bottom: Input is a service
// of the world's engine, and the root is created in the world once Input is there.
struct HudWorld {
  kelvarra::test::TestWorld world;
  Input& input = world.engine.AddService<Input>();
  SceneObject& root = MakeRoot("Hud");

  SceneObject& MakeRoot(std::string name, int sortOrder = 0) {
    SceneObject& object = world.Create(std::move(name));
    object.Add<HudRoot>().sortOrder = sortOrder;
    return object;
  }

  // An element with a HudRect under `parent`.
  SceneObject& Element(std::string name, SceneObject& parent, Vec2 anchor, Vec2 pivot,
                       Vec2 position, Vec2 size) {
    SceneObject& object = world.Create(std::move(name), &parent);
    HudRect& rect = object.Add<HudRect>();
    rect.anchor = anchor;
    rect.pivot = pivot;
    rect.position = position;
    rect.size = size;
    return object;
  }

  // An element centred on the reference screen's pixel `centre` (at the default screen size).
  SceneObject& ElementAt(std::string name, SceneObject& parent, Vec2 centrePixels, Vec2 size) {
    // Flips y, so pixel (540, 300) becomes HUD (540, 1620). The zero anchor measures from the
    // parent's lower-left corner, so that corner has to lie at the root's origin.
    const Vec2 hudCentre{centrePixels.x, 1920.0f - centrePixels.y};
    return Element(std::move(name), parent, Vec2(0.0f), Vec2(0.5f), hudCentre, size);
  }

  void Press(Vec2 at) {
    input.PressPrimary(at);
    world.Step();
  }
  void Move(Vec2 at) {
    input.MovePrimary(at);
    world.Step();
  }
  void Release(Vec2 at) {
    input.ReleasePrimary(at);
    world.Step();
  }
  // Press and release fall in separate steps, as a real touch would.
  void Tap(Vec2 at) {
    Press(at);
    Release(at);
  }
};

}  // namespace test
}  // namespace platform

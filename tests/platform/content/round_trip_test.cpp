/*
 * Checks that dumping a scene to JSON and loading it back loses nothing. BuildGadgetTree fills a
 * scene with non-default values, the dump is written as a scene file into a copy of the basic
 * content, and a second library and world load it. ExpectSameDump then compares the first dump
 * with a dump of the loaded scene, and direct checks on the loaded components confirm that
 * references, assets and bindings lead to the new world's objects. A separate test covers values
 * that have no name in the library to be written under.
 */
#include "platform/content/content_library.h"
#include "platform/content/object_dump.h"
#include "platform/core/scene.h"
#include "tests/platform/content/test_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kelvarra::test {
namespace {

using platform::Json;
using platform::SceneObject;

// A tree with every field kind set to something other than its default.
void BuildGadgetTree(platform::Scene& scene, const platform::ContentLibrary& library) {
  SceneObject& root = scene.CreateObject("Root");
  root.SetLocalPosition({1.5f, -2.0f, 0.1f});
  root.SetLocalEulerAngles({10.0f, 200.0f, 30.0f});
  root.SetLocalScale({1.0f, 2.0f, 0.5f});
  root.SetLayer(3);
  SceneObject& a = scene.CreateObject("A", &root);
  auto& counter = a.Add<Counter>();
  counter.Value = 12;
  counter.Label = "first";
  SceneObject& b = scene.CreateObject("B", &root);
  auto& loud = b.Add<LoudCounter>();
  loud.Volume = 11;
  loud.SetEnabled(false);
  SceneObject& off = scene.CreateObject("Off");
  off.SetActive(false);

  SceneObject& gizmo = scene.CreateObject("Gizmo");
  auto& gadget = gizmo.Add<Gadget>();
  gadget.Flag = true;
  gadget.Count = -4;
  gadget.Speed = 0.1f;
  gadget.Label = "say \"hi\"";
  gadget.Temper = Mood::kAngry;
  gadget.Offset = {0.3f, -7.0f};
  gadget.Target = {1e-3f, 12345.678f, -0.0f};
  gadget.Tint = {0.1f, 0.2f, 0.3f, 0.4f};
  gadget.Levels = {5, -1, 2147483647};
  gadget.Weights = {0.25f, 1.0f / 3.0f, 8.0f};
  gadget.Partner = &a;
  // A Ref<Counter> holding the derived type, so the dump has to lead back to the LoudCounter on B.
  gadget.Tally = &loud;
  gadget.Spawn = library.Template("turret");
  gadget.Power = library.Asset<Stats>("light");
  gadget.Motion = library.Asset<Curve>("bounce");
  // The first binding adds 5 to the Counter on Root/A. The second names no component, so Hide acts
  // on the object Root/B itself and makes it inactive.
  gadget.OnUse.AddBinding({"Root/A", "Counter", "Add", "5", {}});
  gadget.OnUse.AddBinding({"Root/B", "", "Hide", "", {}});
  // The null in the middle has to keep its place, or the entries after it would shift.
  gadget.Group = {&a, nullptr, &root};
  gadget.Tallies = {&counter, &loud};
  gadget.Spawns = {library.Template("tower"), nullptr};
  gadget.Powers = {library.Asset<Stats>("heavy"), library.Asset<Stats>("light")};
  gadget.Keys = {{0.5f, 1.0f}, {2.0f, -3.25f}};
  gadget.Moods = {Mood::kAngry, Mood::kCalm};
  gadget.Palette = {{1.0f, 0.5f, 0.0f, 1.0f}};
  gadget.Switches = {true, false, true};
  gadget.Anchor = {&b, 9};
  scene.CreateObject("Child", &gizmo).SetLocalPosition({0.0f, 0.0f, 1.0f});
}

// Rotations come back through a quaternion, so they are compared to a thousandth of a degree;
// everything else must be equal.
void ExpectSameDump(const Json& expected, const Json& actual, const std::string& where = "") {
  SCOPED_TRACE(where);
  ASSERT_EQ(expected.type(), actual.type());
  if (expected.is_object()) {
    // Equal sizes are required before the loop because it tests only the first iterator for the
    // end.
    ASSERT_EQ(expected.size(), actual.size());
    for (auto it = expected.begin(), other = actual.begin(); it != expected.end(); ++it, ++other) {
      ASSERT_EQ(it.key(), other.key());
      if (it.key() == "rotation") {
        for (size_t i = 0; i < 3; ++i) {
          // The remainder by 360 makes equivalent angles equal: 200 and -160 differ by 360, which
          // leaves 0.
          const double difference =
              std::remainder(it.value()[i].get<double>() - other.value()[i].get<double>(), 360.0);
          EXPECT_NEAR(difference, 0.0, 1e-3) << where << "/rotation";
        }
      } else {
        ExpectSameDump(it.value(), other.value(), where + "/" + it.key());
      }
    }
  } else if (expected.is_array()) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
      ExpectSameDump(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
  } else {
    EXPECT_EQ(expected, actual);
  }
}

TEST(RoundTrip, ADumpLoadsBackAsTheSameObjects) {
  const platform::ContentLibrary library(kBasicContent, TestTypes());
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  TestWorld original;
  BuildGadgetTree(original.Scene(), library);
  Json dump = platform::DumpScene(original.Scene(), library);
  // The name must match the one LoadScene asks for below. It is also part of the comparison, so
  // the second dump has to carry it too.
  dump["name"] = "RoundTrip";

  TempDir dir;
  const std::filesystem::path root = dir / "content";
  // The scene refers to templates and assets by name, so the copy must bring them along; the
  // fixture folder itself stays untouched.
  std::filesystem::copy(kBasicContent, root, std::filesystem::copy_options::recursive);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next library reads it.
  std::ofstream(root / "scenes/RoundTrip.json") << dump.dump(2);
  // Declared before loaded and so destroyed after it, because the loaded gadget keeps plain
  // pointers to this library's assets and templates.
  const platform::ContentLibrary reloaded(root, TestTypes());
  ASSERT_FALSE(reloaded.LoadError()) << *reloaded.LoadError();
  TestWorld loaded;
  loaded.engine.SetSceneLoader(reloaded.SceneLoader());
  ASSERT_EQ(loaded.engine.LoadScene("RoundTrip"), std::nullopt);

  ExpectSameDump(dump, platform::DumpScene(loaded.Scene(), reloaded));

  // The references lead to the new objects, and the bindings call them.
  platform::Scene& scene = loaded.Scene();
  auto* gadget = scene.FindObject("Gizmo")->Get<Gadget>();
  ASSERT_NE(gadget, nullptr);
  SceneObject* a = scene.FindObject("Root/A");
  SceneObject* b = scene.FindObject("Root/B");
  EXPECT_EQ(gadget->Partner.Get(), a);
  EXPECT_EQ(gadget->Tally.Get(), b->Get<LoudCounter>());
  EXPECT_EQ(gadget->Anchor.Target.Get(), b);
  EXPECT_EQ(gadget->Power, reloaded.Asset<Stats>("light"));
  EXPECT_EQ(gadget->Spawn, reloaded.Template("turret"));
  EXPECT_EQ(gadget->Speed, 0.1f);
  EXPECT_EQ(gadget->Weights[1], 1.0f / 3.0f);
  gadget->OnUse.Invoke();
  // The counter was dumped at 12 and the first binding adds 5; the second hides B.
  EXPECT_EQ(a->Get<Counter>()->Value, 17);
  EXPECT_FALSE(b->ActiveSelf());
}

TEST(RoundTrip, AssetsMadeByCodeAndUnregisteredComponentsAreShownAsSuch) {
  const platform::ContentLibrary library(kBasicContent, TestTypes());
  TestWorld world;
  SceneObject& object = world.Create("Thing");
  const Stats unnamed;
  // This Stats lives on the stack and belongs to no library, so the dump has no asset name to give
  // for it.
  object.Add<Gadget>().Power = &unnamed;
  object.Add<platform::Behaviour>();
  const Json dump = platform::DumpObject(object, library);
  EXPECT_EQ(dump["components"][0]["Power"], "<unnamed>");
  EXPECT_EQ(dump["components"][1], (Json{{"type", "platform::Behaviour"}}));
}

}  // namespace
}  // namespace kelvarra::test

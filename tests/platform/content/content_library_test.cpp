/*
 * Loads content folders and checks what the library then gives out: assets and templates by name,
 * objects instantiated from templates, and scenes loaded through the engine. The fixture tests
 * read the same basic content but get a library and a world of their own, so an object changed in
 * one test does not show in another. Tests that write files must do so before they construct the
 * library, which reads them at once. Scene tests hand library.SceneLoader() to the engine before
 * they call LoadScene.
 */
#include "platform/content/content_library.h"
#include "platform/content/object_dump.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "tests/platform/content/test_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelvarra::test {
namespace {

using platform::ContentLibrary;
using platform::SceneObject;

class ContentLibraryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests may take a loaded
  // library for granted. The error is dereferenced only when the assertion fails, which is when
  // there is one.
  void SetUp() override { ASSERT_FALSE(library.LoadError()) << *library.LoadError(); }

  // ASSERT macros need a function that returns void, so the check here is an EXPECT and does not
  // stop the call. The name must therefore be one of the library's templates.
  SceneObject& Instantiate(const char* name) {
    const platform::ObjectTemplate* objectTemplate = library.Template(name);
    EXPECT_NE(objectTemplate, nullptr) << name;
    return world.Scene().Instantiate(*objectTemplate);
  }

  // Stands before the world so that it is destroyed after it: components in the world point at its
  // assets and templates.
  ContentLibrary library{kBasicContent, TestTypes()};
  TestWorld world;
};

TEST_F(ContentLibraryTest, ReadsAssetsTemplatesScenesAndSettings) {
  EXPECT_EQ(library.TemplateNames(),
            (std::vector<std::string>{"pair", "parts/base", "tower", "turret"}));
  EXPECT_EQ(library.SceneNames(), std::vector<std::string>{"Arena"});
  const Stats* light = library.Asset<Stats>("light");
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->name, "light");
  EXPECT_EQ(light->Damage, 2);
  EXPECT_EQ(light->Reload, 0.5f);
  EXPECT_EQ(light->Levels, (std::vector<int>{1, 2}));
  EXPECT_EQ(light->Recoil, library.Asset<Curve>("bounce"));  // assets may name assets
  EXPECT_EQ(light->Shell, library.Template("tower"));        // and templates
  EXPECT_EQ(library.Asset<Stats>("heavy")->Levels, std::vector<int>{});
  // The name bounce exists, but as a Curve; a lookup needs both the type and the name to match.
  EXPECT_EQ(library.Asset<Stats>("bounce"), nullptr);
  const Curve* bounce = library.Asset<Curve>("bounce");
  ASSERT_NE(bounce, nullptr);
  ASSERT_EQ(bounce->Keys().size(), 2u);
  EXPECT_EQ(bounce->Keys()[1].Value, 1.5f);
  EXPECT_EQ(library.Settings().at("startScene"), "Arena");
  EXPECT_EQ(library.Template("parts/base")->Name(), "parts/base");
}

// Two towers from one template must not share targets: references are resolved inside the
// instance, while assets are the same pointers in both.
TEST_F(ContentLibraryTest, EachInstanceRefersToItsOwnObjects) {
  SceneObject& first = Instantiate("tower");
  SceneObject& second = Instantiate("tower");
  for (SceneObject* tower : {&first, &second}) {
    SCOPED_TRACE(tower->Path());
    auto* gadget = tower->Get<Gadget>();
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->Partner.Get(), tower->FindChild("Top/Gun"));
    EXPECT_EQ(gadget->Tally.Get(), tower->FindChild("Top")->Get<Counter>());
    EXPECT_EQ(gadget->Power, library.Asset<Stats>("light"));
    EXPECT_EQ(gadget->Motion, library.Asset<Curve>("bounce"));
  }

  // Runs both bindings of the first tower: Add with 2 takes its counter from 1 to 3, and Hide
  // turns its gun off. The second tower keeps its 1 and its active gun.
  first.Get<Gadget>()->OnUse.Invoke();
  EXPECT_EQ(first.FindChild("Top")->Get<Counter>()->Value, 3);
  EXPECT_FALSE(first.FindChild("Top/Gun")->ActiveSelf());
  EXPECT_EQ(second.FindChild("Top")->Get<Counter>()->Value, 1);
  EXPECT_TRUE(second.FindChild("Top/Gun")->ActiveSelf());
}

TEST_F(ContentLibraryTest, FieldsAreSetBeforeTheCreationHooksRun) {
  SceneObject& tower = Instantiate("tower");
  const auto* gadget = tower.Get<Gadget>();
  // The gadget recorded both values while it was being created. Had the hook run before the fields
  // were set, it would not have seen the 3 and the gun that the template gives.
  EXPECT_EQ(gadget->countAtCreate, 3);
  EXPECT_EQ(gadget->partnerAtCreate, tower.FindChild("Top/Gun"));
}

// The turret replaces some values of its base and keeps the rest: its counter starts at 5 where a
// tower's starts at 1, yet Motion stays. The inherited reference leads to the turret's own gun.
TEST_F(ContentLibraryTest, AVariantTemplateOverridesItsBase) {
  SceneObject& turret = Instantiate("turret");
  EXPECT_EQ(turret.Name(), "Turret");
  EXPECT_EQ(turret.LocalScale(), platform::Vec3(2.0f));
  const auto* gadget = turret.Get<Gadget>();
  EXPECT_EQ(gadget->Count, 7);
  EXPECT_EQ(gadget->Power, library.Asset<Stats>("heavy"));
  EXPECT_EQ(gadget->Motion, library.Asset<Curve>("bounce"));  // kept from the base
  EXPECT_EQ(gadget->Partner.Get(), turret.FindChild("Top/Gun"));
  EXPECT_EQ(turret.FindChild("Top")->Get<Counter>()->Value, 5);
}

TEST_F(ContentLibraryTest, ATemplateMayHoldInstancesOfOthers) {
  SceneObject& pair = Instantiate("pair");
  SceneObject* left = pair.FindChild("Left");
  SceneObject* right = pair.FindChild("Right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->LocalPosition(), platform::Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(right->LocalEulerAngles().y, 180.0f, 1e-3f);
  // The override reaches one inner tower: right holds 4 while left keeps the template's 1.
  EXPECT_EQ(right->FindChild("Top")->Get<Counter>()->Value, 4);
  EXPECT_EQ(left->FindChild("Top")->Get<Counter>()->Value, 1);
  EXPECT_EQ(pair.Get<Gadget>()->Partner.Get(), right->FindChild("Top/Gun"));
  EXPECT_EQ(pair.Get<Gadget>()->Tally.Get(), left->FindChild("Top")->Get<Counter>());
  // Each inner tower still refers to its own objects.
  EXPECT_EQ(right->Get<Gadget>()->Partner.Get(), right->FindChild("Top/Gun"));
}

// The tower template written as code: a loaded instance must be the same objects.
SceneObject& BuildTowerByCode(platform::Scene& scene, const ContentLibrary& library) {
  SceneObject& tower = scene.CreateObject("Tower");
  SceneObject& top = scene.CreateObject("Top", &tower);
  top.SetLocalPosition({0.0f, 1.0f, 0.0f});
  SceneObject& gun = scene.CreateObject("Gun", &top);
  gun.SetLocalPosition({0.0f, 0.5f, 0.25f});
  gun.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  // The counter and the gun must exist before the gadget's references are set, since these take
  // their addresses.
  auto& counter = top.Add<Counter>();
  counter.Value = 1;
  auto& gadget = tower.Add<Gadget>();
  gadget.Count = 3;
  gadget.Partner = &gun;
  gadget.Tally = &counter;
  gadget.Power = library.Asset<Stats>("light");
  gadget.Motion = library.Asset<Curve>("bounce");
  // Binding paths start at the root object's name, and the argument is given as text. An empty
  // component name selects a built-in operation such as Hide.
  gadget.OnUse.AddBinding({"Tower/Top", "Counter", "Add", "2", {}});
  gadget.OnUse.AddBinding({"Tower/Top/Gun", "", "Hide", "", {}});
  return tower;
}

TEST_F(ContentLibraryTest, ATemplateBuildsTheSameObjectsAsCode) {
  SceneObject& loaded = Instantiate("tower");
  // The coded tower gets a world of its own, so neither scene holds two towers. Pointers differ
  // between the worlds, so the comparison is made on dumps.
  TestWorld other;
  SceneObject& coded = BuildTowerByCode(other.Scene(), library);
  EXPECT_EQ(platform::DumpObject(loaded, library), platform::DumpObject(coded, library));
}

TEST_F(ContentLibraryTest, LoadsASceneThroughTheEngine) {
  // Stays empty unless the hook runs, which is how the test knows that it did. The hook keeps a
  // reference to this local, so it must not be called after the test body ends.
  std::optional<platform::SceneRenderSettings> settings;
  library.SetRenderSettingsHook(
      [&](platform::Scene& scene, const platform::SceneRenderSettings& s) {
        EXPECT_EQ(scene.Name(), "Arena");
        settings = s;
      });
  world.engine.SetSceneLoader(library.SceneLoader());
  ASSERT_EQ(world.engine.LoadScene("Arena"), std::nullopt);
  platform::Scene& scene = world.Scene();

  SceneObject* camera = scene.FindObject("Camera");
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->fog, platform::ColorRgba(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(settings->camera.Get(), camera);

  SceneObject* left = scene.FindObject("Board/Left");
  SceneObject* right = scene.FindObject("Board/Right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->LocalPosition(), platform::Vec3(-2.0f, 0.0f, 0.0f));
  EXPECT_EQ(right->LocalScale(), platform::Vec3(2.0f));  // the variant's own transform stays
  EXPECT_NE(scene.FindObject("Board/base"), nullptr);

  // Overrides written in the scene refer to the scene's objects.
  EXPECT_EQ(right->Get<Gadget>()->Partner.Get(), camera);
  EXPECT_EQ(right->FindChild("Top")->Get<Counter>()->Label, "right");
  EXPECT_EQ(left->Get<Gadget>()->Partner.Get(), left->FindChild("Top/Gun"));

  const auto* controller = scene.FindObject("Controller")->Get<Gadget>();
  EXPECT_EQ(controller->Partner.Get(), scene.FindObject("Board/Left/Top/Gun"));
  EXPECT_EQ(controller->Tally.Get(), right->FindChild("Top")->Get<Counter>());
  ASSERT_EQ(controller->Group.size(), 3u);
  EXPECT_EQ(controller->Group[0].Get(), left);
  EXPECT_EQ(controller->Group[1].Get(), right);
  // A null entry keeps its place, so the list still has three entries.
  EXPECT_EQ(controller->Group[2].Get(), nullptr);
  EXPECT_EQ(controller->Spawn, library.Template("tower"));
  EXPECT_EQ(controller->Spawns, (std::vector<const platform::ObjectTemplate*>{
                                    library.Template("tower"), library.Template("turret")}));

  SceneObject* hidden = scene.FindObject("Hidden");
  EXPECT_FALSE(hidden->ActiveSelf());
  EXPECT_EQ(hidden->Layer(), 2);
  EXPECT_FALSE(hidden->Get<Counter>()->Enabled());

  // These bindings act on objects that came from templates: the right counter ends at 0 and the
  // left object is hidden.
  controller->OnUse.Invoke();
  EXPECT_EQ(right->FindChild("Top")->Get<Counter>()->Value, 0);
  EXPECT_FALSE(left->ActiveSelf());
}

// A name that climbs out or is absolute is refused with its own message, even though ../Arena ends
// in the name of a real scene. A plain misspelling such as Arna gets the known scenes instead.
TEST_F(ContentLibraryTest, RefusesUnknownScenesAndNamesLeavingContent) {
  world.engine.SetSceneLoader(library.SceneLoader());
  const struct {
    const char* name;
    const char* message;
  } kCases[] = {
      {"Arna", "unknown scene \"Arna\"; known: Arena"},
      {"../Arena", "scene name \"../Arena\" leaves content/"},
      {"/etc/Arena", "scene name \"/etc/Arena\" leaves content/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(world.engine.LoadScene(c.name), c.message);
  }
}

TEST(ContentLibrary, RefusesAFileThatLeadsOutsideContent) {
  TempDir dir;
  std::filesystem::create_directories(dir / "content/templates");
  std::ofstream(dir / "outside.json") << R"({"name": "Outside"})";
  // The link's own path stays inside content/, so the refusal has to come from where it leads, a
  // file beside that folder. The target is well-formed JSON, so its syntax is not the reason.
  std::filesystem::create_symlink(dir / "outside.json", dir / "content/templates/link.json");
  ContentLibrary library(dir / "content", TestTypes());
  EXPECT_EQ(library.LoadError(), "content/templates/link.json: leads outside content/");
}

TEST(ContentLibrary, AnAssetIsMadeFromTheTypeItIsWrittenAs) {
  TempDir dir;
  std::filesystem::create_directories(dir / "content/assets");
  // The entries are written with recipe fields and turned into samples: Length 3 and Level 0.5
  // give 0.5 three times. The empty tick gives a single 1.0, so both fields may be left out.
  std::ofstream(dir / "content/assets/tones.json")
      << R"({"Tone": {"beep": {"Length": 3, "Level": 0.5}, "tick": {}}})";
  ContentLibrary library(dir / "content", TestTypes());
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  const Tone* beep = library.Asset<Tone>("beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->name, "beep");
  EXPECT_EQ(beep->Samples, (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(library.Asset<Tone>("tick")->Samples, std::vector<float>{1.0f});
  EXPECT_EQ(library.Asset<ToneRecipe>("beep"), nullptr);  // the recipe is not an asset itself
}

// A check sees the values the built component holds: a list of references keeps its length
// though the references themselves are not resolved yet.
TEST(ContentLibrary, AComponentThatKeepsItsCheckLoads) {
  TempDir dir;
  std::filesystem::create_directories(dir / "content/scenes");
  std::ofstream(dir / "content/scenes/Level.json") << R"({"objects": [
      {"name": "A"},
      {"name": "Squad", "components": [{"type": "Roster", "Members": ["A", null]}]}]})";
  ContentLibrary library(dir / "content", TestTypes());
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  TestWorld world;
  world.engine.SetSceneLoader(library.SceneLoader());
  ASSERT_EQ(world.engine.LoadScene("Level"), std::nullopt);
  const Roster* roster = world.Scene().FindObject("Squad")->Get<Roster>();
  ASSERT_EQ(roster->Members.size(), 2u);
  EXPECT_EQ(roster->Members[0].Get(), world.Scene().FindObject("A"));
}

TEST(ContentLibrary, AFailedLibraryHoldsNothing) {
  ContentLibrary library(KELVARRA_SOURCE_DIR "/tests/fixtures/content/broken/dangling_reference",
                         TestTypes());
  // Without this, the last comparison would also pass with no error on either side.
  ASSERT_TRUE(library.LoadError());
  EXPECT_EQ(library.Template("tower"), nullptr);
  EXPECT_TRUE(library.TemplateNames().empty());
  EXPECT_TRUE(library.SceneNames().empty());
  TestWorld world;
  world.engine.SetSceneLoader(library.SceneLoader());
  // The loader of a failed library answers with the load error itself, so the cause is not hidden
  // behind an unknown scene.
  EXPECT_EQ(world.engine.LoadScene("Level"), library.LoadError());
}

TEST(ContentLibrary, AMissingFolderIsAnError) {
  ContentLibrary library(KELVARRA_SOURCE_DIR "/tests/fixtures/content/no_such_folder", TestTypes());
  EXPECT_EQ(library.LoadError(), "content folder \"" KELVARRA_SOURCE_DIR
                                 "/tests/fixtures/content/no_such_folder\" is not a folder");
}

}  // namespace
}  // namespace kelvarra::test

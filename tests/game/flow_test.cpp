/*
 * Follows the game from launch to a running scene: the boot object asks for the tutorial or the
 * main scene, the level chooser places a layout according to the stored level, and the controller
 * starts up with its coins and settings. These parts share the stored preferences, so the tests
 * seed keys, build the objects and read the keys back. Order is a subject of its own: a reset has
 * to empty the store before the controller writes to it, and the controller has to subscribe
 * before other behaviours start.
 */
#include "game/flow/keys.h"
#include "game/flow/level.h"
#include "game/flow/levels.h"
#include "game/flow/load_game.h"
#include "game/flow/ui.h"
#include "platform/audio/audio.h"
#include "platform/render/render_settings.h"
#include "platform/services/haptics.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::CodeTemplate;
using platform::Scene;
using platform::SceneObject;

TEST(LoadGame, FirstStartGoesToTheTutorialEveryLaterOneToTheMainScene) {
  // An absent key means the first start, which also writes 1. A stored 7 is left at 7, so the key
  // works as a mark and not as a count of launches.
  const struct {
    std::optional<int> launch;
    const char* scene;
    int launchAfter;
  } cases[] = {{std::nullopt, "KelvarraTutorial", 1}, {1, "Kelvarra", 1}, {7, "Kelvarra", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    GameWorld world;
    if (c.launch) world.Prefs().SetInt(keys::kLaunch, *c.launch);
    // The scene request is checked without a step, so the choice has to be made as soon as the
    // component is added.
    world.Create("Boot").Add<LoadGame>();
    EXPECT_EQ(world.engine.RequestedScene(), std::optional<std::string>(c.scene));
    EXPECT_EQ(world.Prefs().GetInt(keys::kLaunch, -1), c.launchAfter);
  }
}

class LevelChoice : public testing::Test {
 protected:
  LevelChoice() {
    for (int i = 1; i <= 3; ++i) {
      // The fixture owns the templates and the chooser gets plain pointers to them. Each test's
      // world is a local, so it is gone before the templates are. The number i is captured by
      // value because the template runs long after the loop has ended.
      layouts.push_back(std::make_unique<CodeTemplate>(
          "layout" + std::to_string(i), [i](Scene& scene, SceneObject* parent) {
            SceneObject& root = scene.CreateObject("Layout" + std::to_string(i), parent);
            // The red part tells the layouts apart: 0.1 for the first, 0.2 for the second, 0.3 for
            // the third.
            root.Add<Level>().color = {0.1f * i, 0.0f, 0.0f, 1.0f};
            return &root;
          }));
    }
  }
  // Loads a scene with a level chooser and returns the name of the layout it placed.
  std::string Choose(GameWorld& world, bool reset = false) {
    // The batch stays open until the method returns, so the reset flag, the position and the
    // layouts are filled in before the chooser acts on them.
    Scene::CreationBatch batch(world.Scene());
    auto& levels = world.Create("Levels").Add<Levels>();
    levels.Reset = reset;
    levels.SpawnPosition = {0, 0, 5};
    for (auto& layout : layouts)
      levels.Lvls.push_back(layout.get());
    return {};
  }
  // Makes the step that lets the chooser place its layout, so it has to be called before the
  // stored results are checked. Finding a layout by its name also checks that it stands at the
  // spawn position.
  std::string Placed(GameWorld& world) {
    world.Step();
    for (int i = 1; i <= 3; ++i) {
      if (auto* o = world.Scene().FindObject("Layout" + std::to_string(i))) {
        EXPECT_FLOAT_EQ(o->Position().z, 5.0f);
        return o->Name();
      }
    }
    return "none";
  }
  std::vector<std::unique_ptr<CodeTemplate>> layouts;
};

// Levels count from 1. With three layouts, 4 wraps to the first and the store is corrected to 1,
// while an absent key also picks the first but stays absent, which shows as the fallback -1.
TEST_F(LevelChoice, CurrentLevelPicksTheLayoutAndWrapsPastTheLast) {
  const struct {
    std::optional<int> current;
    const char* layout;
    int stored;
  } cases[] = {
      {std::nullopt, "Layout1", -1}, {1, "Layout1", 1}, {3, "Layout3", 3}, {4, "Layout1", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    GameWorld world;
    if (c.current) world.Prefs().SetInt(keys::kCurrentLevel, *c.current);
    Choose(world);
    EXPECT_EQ(Placed(world), c.layout);
    EXPECT_EQ(world.Prefs().GetInt(keys::kCurrentLevel, -1), c.stored);
  }
}

TEST_F(LevelChoice, ResetEmptiesTheStoreAndStartsAtBossLevelFive) {
  GameWorld world;
  world.Prefs().SetInt(keys::kLaunch, 1);
  world.Prefs().SetInt(keys::kCurrentLevel, 3);
  world.Prefs().SetInt(keys::kCoins, 99);
  Choose(world, /*reset=*/true);
  EXPECT_EQ(Placed(world), "Layout1");
  // No controller exists in this test, so nothing writes the launch mark or the coins again after
  // the reset. The current level is different: the chooser puts it back as 1.
  EXPECT_FALSE(world.Prefs().HasKey(keys::kLaunch));
  EXPECT_FALSE(world.Prefs().HasKey(keys::kCoins));
  EXPECT_EQ(world.Prefs().GetInt(keys::kCurrentLevel, 0), 1);
  EXPECT_EQ(world.Prefs().GetInt(keys::kLevel, 0), 5);
  EXPECT_EQ(world.Prefs().GetInt(keys::kBossLevel, 0), 5);
}

TEST_F(LevelChoice, TheLayoutSetsTheFogColour) {
  GameWorld world;
  world.Prefs().SetInt(keys::kCurrentLevel, 2);
  Choose(world);
  world.Step(2);
  // The second layout carries a red of 0.1 times 2.
  EXPECT_FLOAT_EQ(world.Scene().System<platform::RenderSettings>().fogColor.r, 0.2f);
}

// A controller with the two settings buttons and their sprites.
struct Controller {
  // The batch ends with the constructor, so the tutorial flag, the images and the sprites are in
  // place before start-up reads them.
  explicit Controller(GameWorld& world, bool tutorial = false) {
    Scene::CreationBatch batch(world.Scene());
    ui = &world.Create("Controller").Add<UI>();
    ui->Tutorial = tutorial;
    ui->SoundButtonImage = &world.Create("Sound").Add<platform::Image>();
    ui->VibrationButtonImage = &world.Create("Vibration").Add<platform::Image>();
    ui->SoundOnSprite = &soundOn;
    ui->SoundOffSprite = &soundOff;
    ui->VibrationOnSprite = &vibrationOn;
    ui->VibrationOffSprite = &vibrationOff;
  }
  UI* ui;
  // The controller points at these members, so the struct has to stay where it was built; a copy
  // would leave it pointing at the sprites of the original.
  platform::Sprite soundOn{"sound_on"}, soundOff{"sound_off"};
  platform::Sprite vibrationOn{"vibration_on"}, vibrationOff{"vibration_off"};
};

// A reset empties the store before the controller's start-up writes its keys, so the first
// purchase finds the coins the label shows.
TEST_F(LevelChoice, ResetComesBeforeTheControllersStartUp) {
  GameWorld world;
  world.Prefs().SetInt(keys::kCoins, 99);
  world.Prefs().SetInt(keys::kTowerSpawnCost, 30);
  world.Prefs().SetInt(keys::kSound, 0);
  // Built before the chooser on purpose of the check: if creation order decided, start-up would
  // write its keys first and the reset would then remove them.
  Controller controller(world);
  Choose(world, /*reset=*/true);
  EXPECT_EQ(Placed(world), "Layout1");
  // The 99 coins are gone, so only the 20 from start-up remain. The cost of 30 is likewise
  // replaced by 20, and the sound that was off is back to 1.
  EXPECT_EQ(world.Prefs().GetInt(keys::kCoins, -1), 20);
  EXPECT_EQ(world.Prefs().GetInt(keys::kTowerSpawnCost, -1), 20);
  EXPECT_EQ(world.Prefs().GetInt(keys::kSound, -1), 1);
  EXPECT_EQ(world.Prefs().GetInt(keys::kBossLevel, 0), 5);
}

TEST(GameController, StartUpAddsCoinsAndShowsTheStoredSettings) {
  const struct {
    int stored;
    bool state;
    float volume;
    const char* sprite;
  } cases[] = {{1, true, 1.0f, "on"}, {0, false, 0.0f, "off"}, {2, true, 0.5f, "none"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GameWorld world;
    world.Prefs().SetInt(keys::kSound, c.stored);
    world.Prefs().SetInt(keys::kVibration, c.stored);
    world.Prefs().SetInt(keys::kCoins, 7);
    // Half volume differs from both on and off, so a start-up that leaves the volume alone can be
    // told from one that sets it.
    world.engine.Service<platform::Audio>().SetVolume(0.5f);
    Controller controller(world);
    world.Step();
    UI& ui = *controller.ui;
    EXPECT_EQ(world.Prefs().GetInt(keys::kCoins, 0), 27);
    EXPECT_EQ(world.Prefs().GetInt(keys::kTowerSpawnCost, 0), 20);
    EXPECT_EQ(ui.SoundState, c.state);
    EXPECT_EQ(ui.VibrationState, c.state);
    EXPECT_FLOAT_EQ(world.engine.Service<platform::Audio>().Volume(), c.volume);
    EXPECT_EQ(world.engine.Service<platform::Haptics>().Enabled(), c.state);
    // The fallback of -1 matches no row, so a lost key would fail here.
    EXPECT_EQ(world.Prefs().GetInt(keys::kSound, -1), c.stored);
    const std::string sprite =
        ui.SoundButtonImage->sprite ? ui.SoundButtonImage->sprite->name : "none";
    // The std::string makes this a comparison of text; two plain character pointers would be
    // compared by address.
    EXPECT_EQ(sprite, c.sprite == std::string("none") ? "none" : std::string("sound_") + c.sprite);
  }
}

TEST(GameController, SettingsButtonsToggleAndAnOddValueStays) {
  GameWorld world;
  world.Prefs().SetInt(keys::kSound, 0);
  Controller controller(world);
  world.Step();
  UI& ui = *controller.ui;
  ui.Sound_Off_On();
  EXPECT_EQ(world.Prefs().GetInt(keys::kSound, -1), 1);
  EXPECT_FLOAT_EQ(world.engine.Service<platform::Audio>().Volume(), 1.0f);
  EXPECT_EQ(ui.SoundButtonImage->sprite, &controller.soundOn);
  ui.Vibration_On_off();
  EXPECT_EQ(world.Prefs().GetInt(keys::kVibration, -1), 0);
  EXPECT_FALSE(world.engine.Service<platform::Haptics>().Enabled());
  EXPECT_EQ(ui.VibrationButtonImage->sprite, &controller.vibrationOff);

  world.Prefs().SetInt(keys::kSound, 2);
  ui.Sound_Off_On();
  EXPECT_EQ(world.Prefs().GetInt(keys::kSound, -1), 2);
  EXPECT_TRUE(ui.SoundState);
}

TEST(GameController, TutorialStoresFortyCoins) {
  GameWorld world;
  world.Prefs().SetInt(keys::kCoins, 500);
  Controller controller(world, /*tutorial=*/true);
  world.Step();
  EXPECT_EQ(world.Prefs().GetInt(keys::kCoins, 0), 40);
}

TEST(GameController, PauseFreezesTimeAndAReloadStartsItAgain) {
  GameWorld world;
  world.engine.SetSceneLoader([](Scene& scene) -> std::optional<std::string> {
    scene.CreateObject("Controller").Add<UI>();
    return std::nullopt;
  });
  ASSERT_FALSE(world.engine.LoadScene("Kelvarra"));
  world.Step();
  UI::instance->Pause();
  EXPECT_EQ(world.engine.GetClock().TimeScale(), 0.0f);
  UI::instance->SceneReset();
  world.Step();  // the reload happens after this frame
  EXPECT_EQ(world.engine.ActiveSceneName(), "Kelvarra");
  world.Step();  // the new controller starts the game
  EXPECT_EQ(world.engine.GetClock().TimeScale(), 1.0f);
  // The reload brought the time scale back to 1 the first time, so a second pause is needed to
  // test Resume by itself.
  UI::instance->Pause();
  UI::instance->Resume();
  EXPECT_EQ(world.engine.GetClock().TimeScale(), 1.0f);
}

// Stands for the skill controller: it changes crystals during its own start, which needs the
// controller's handlers, and subscribes to the start of the game at the end of it.
class StartProbe : public platform::Behaviour {
 public:
  void OnStart() override {
    world().Prefs().SetInt(keys::kCrystals, 33);
    UI::instance->OnCrystalChange.Invoke();
    crystalsShown = UI::instance->CrystalText->text;
    Listen(UI::instance->OnStartGame, [this] { ++gameStarts; });
  }
  GameWorld& world() { return *world_; }
  // Must be set before the first step, since OnStart dereferences it through world().
  GameWorld* world_ = nullptr;
  std::string crystalsShown;
  int gameStarts = 0;
};

TEST(GameController, SubscriptionsComeBeforeEveryStartAndStartGameAfterThemAll) {
  GameWorld world;
  StartProbe* early = nullptr;
  StartProbe* fromLayout = nullptr;
  CodeTemplate layout("layout", [&](Scene& scene, SceneObject* parent) {
    SceneObject& root = scene.CreateObject("Layout", parent);
    fromLayout = &root.Add<StartProbe>();
    fromLayout->world_ = &world;
    return &root;
  });
  {
    Scene::CreationBatch batch(world.Scene());
    // Created before the controller, so only the start priority can order them.
    early = &world.Create("Skills").Add<StartProbe>();
    early->world_ = &world;
    world.Create("Levels").Add<Levels>().Lvls = {&layout};
    UI& ui = world.Create("Controller").Add<UI>();
    ui.CrystalText = &world.Create("CrystalText").Add<platform::Text>();
  }
  world.Step();
  EXPECT_EQ(early->crystalsShown, "33");
  EXPECT_EQ(early->gameStarts, 1);
  // Stays null if the chooser never placed the layout, so it is checked before it is used.
  ASSERT_NE(fromLayout, nullptr);
  EXPECT_EQ(fromLayout->gameStarts, 1);
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Drives the game controller through start-up, settings, pause, reload and the end of a level, and
 * checks the stored keys, the widgets, the platform services and the analytics log. Start-up work
 * happens in the first world step, so values it must read are stored before that step, and values
 * it must not touch are stored after it. The level-end tests share a fixture that has already
 * taken this step, which is why their logs begin with a start of level 1 whatever level they store
 * later.
 */
#include "game/flow/ui.h"

#include "game/common/keys.h"
#include "game/common/wallet.h"
#include "game/flow/levels.h"
#include "platform/audio/audio.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/storage/file_io.h"
#include "tests/game/board_fixture.h"
#include "tests/game/flow/controller_fixture.h"
#include "tests/game/flow/progressions.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::CodeTemplate;
using platform::Scene;
using platform::SceneObject;

TEST(GameController, StartUpAddsCoinsAndShowsTheStoredSettings) {
  // The value 2 is neither on nor off: both states read as true, but the volume stays at the 0.5
  // set below and the button gets no sprite.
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
    world.engine.Service<platform::Audio>().SetVolume(0.5f);
    Controller controller(world);
    world.Step();
    UI& ui = *controller.ui;
    // Start-up adds 20 to the stored coins: 7 + 20 = 27.
    EXPECT_EQ(world.Prefs().GetInt(keys::kCoins, 0), 27);
    EXPECT_EQ(world.Prefs().GetInt(keys::kTowerSpawnCost, 0), 20);
    EXPECT_EQ(ui.SoundState, c.state);
    EXPECT_EQ(ui.VibrationState, c.state);
    EXPECT_FLOAT_EQ(world.engine.Service<platform::Audio>().Volume(), c.volume);
    EXPECT_EQ(world.engine.Service<platform::Haptics>().Enabled(), c.state);
    EXPECT_EQ(world.Prefs().GetInt(keys::kSound, -1), c.stored);
    const std::string sprite =
        ui.SoundButtonImage->sprite ? ui.SoundButtonImage->sprite->name : "none";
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
  // No vibration value was stored beforehand, and the first press turns it off, so a missing
  // setting counts as on.
  ui.Vibration_On_off();
  EXPECT_EQ(world.Prefs().GetInt(keys::kVibration, -1), 0);
  EXPECT_FALSE(world.engine.Service<platform::Haptics>().Enabled());
  EXPECT_EQ(ui.VibrationButtonImage->sprite, &controller.vibrationOff);

  // A toggle swaps 0 and 1; a 2 written behind the controller's back is left as it is, and so is
  // the state from the earlier press.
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
  // The tutorial replaces the stored 500 instead of adding to it.
  EXPECT_EQ(world.Prefs().GetInt(keys::kCoins, 0), 40);
}

TEST(GameController, PauseFreezesTimeAndAReloadStartsItAgain) {
  GameWorld world;
  // The loader builds a new controller on each load and returns no error text, so the load below
  // must give an empty result.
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
  // The instance is read afresh because the reload has put a new controller in place of the one
  // paused above.
  UI::instance->Pause();
  UI::instance->Resume();
  EXPECT_EQ(world.engine.GetClock().TimeScale(), 1.0f);
}

// Stands for the skill controller: it changes crystals during its own start, which needs the
// controller's handlers, and subscribes to the start of the game at the end of it.
class StartProbe : public platform::Behaviour {
 public:
  void OnStart() override {
    // The key is written directly and then shown through the wallet, so the label reads 33 only if
    // the controller is already listening.
    world().Prefs().SetInt(keys::kCrystals, 33);
    Wallet::Crystals(*this).Show();
    crystalsShown = UI::instance->CrystalText->text;
    // Subscribing this late still catches the signal only if the game starts after this probe's
    // own start has finished.
    Listen(UI::instance->OnStartGame(), [this] { ++gameStarts; });
  }
  GameWorld& world() { return *world_; }
  GameWorld* world_ = nullptr;
  std::string crystalsShown;
  int gameStarts = 0;
};

TEST(GameController, SubscriptionsComeBeforeEveryStartAndStartGameAfterThemAll) {
  GameWorld world;
  StartProbe* early = nullptr;
  StartProbe* fromLayout = nullptr;
  // The chooser places this layout itself, so its probe is not among the objects created by hand
  // below and must still start in time for the signal.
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
    // The probe uses this pointer in its start, so it has to be set before the first step.
    early->world_ = &world;
    world.Create("Levels").Add<Levels>().Lvls = {&layout};
    UI& ui = world.Create("Controller").Add<UI>();
    ui.CrystalText = &world.Create("CrystalText").Add<platform::Text>();
  }
  world.Step();
  EXPECT_EQ(early->crystalsShown, "33");
  EXPECT_EQ(early->gameStarts, 1);
  ASSERT_NE(fromLayout, nullptr);
  EXPECT_EQ(fromLayout->gameStarts, 1);
}

// Records the victory and fail events in the order they are raised. The world is declared before
// the board because members are built in that order and the board needs it. The step in the
// constructor finishes start-up before a test body runs.
class LevelEnd : public testing::Test {
 protected:
  LevelEnd() : board(world) {
    victories = board.ui->OnVictoryEvent.AddListener([this] { signals.push_back("victory"); });
    fails = board.ui->OnFailEvent.AddListener([this] { signals.push_back("fail"); });
    world.Step();
  }
  int Key(const char* key, int missing = -1) { return world.Prefs().GetInt(key, missing); }

  GameWorld world;
  BoardFixture board;
  std::vector<std::string> signals;
  platform::Subscription victories;
  platform::Subscription fails;
};

TEST_F(LevelEnd, VictoryCountsTheLevelSavesShowsAndSignals) {
  world.Prefs().SetInt(keys::kLevel, 3);
  world.Prefs().SetInt(keys::kBossLevel, 2);
  board.PlaceTower(2, 4);
  board.ui->Victory();
  EXPECT_EQ(Key(keys::kLevel), 4);
  EXPECT_EQ(Key(keys::kBossLevel), 3);
  EXPECT_TRUE(board.ui->isVictory);
  EXPECT_TRUE(board.ui->VictoryCanvas->ActiveSelf());
  // A victory raises the fail event too, right after its own.
  EXPECT_EQ(signals, (std::vector<std::string>{"victory", "fail"}));
  const auto saved = platform::ReadFile(world.dataDir / "Save.txt");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("{\"PlaceIndex\":2,\"Towerlevel\":4}"), std::string::npos);
  // The start was logged in the constructor, before level 3 was stored; the completion names the
  // level just played, 3, not the 4 it was counted up to.
  EXPECT_EQ(Progressions(world), (std::vector<std::string>{"start Level 1", "complete Level 3"}));
}

TEST_F(LevelEnd, FailTakesFortyPercentOffTheEnemyHealthClamped) {
  const struct {
    std::optional<int> stored;
    int expected;
  } cases[] = {{100, 60}, {45, 27}, {30, 20}, {std::nullopt, 20}, {500000, 100000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.stored) {
      world.Prefs().SetInt(keys::kEnemyHeath, *c.stored);
    } else {
      // The round before has left a health value behind, so the store must be emptied to test a
      // missing one.
      world.Prefs().DeleteAll();
    }
    board.ui->Fail();
    EXPECT_EQ(Key(keys::kEnemyHeath), c.expected);
  }
  EXPECT_TRUE(board.ui->isFail);
  EXPECT_TRUE(board.ui->FailCanvas->ActiveSelf());
}

TEST_F(LevelEnd, RepeatedFailsRepeatTheirEffectsButReportOnce) {
  world.Prefs().SetInt(keys::kEnemyHeath, 1000);
  int onFail = 0;
  // This counts a second channel, separate from the event list the fixture records; both must fire
  // on each call.
  const platform::Subscription counting = board.ui->OnFail().Subscribe([&] { ++onFail; });
  std::vector<int> health;
  for (int i = 0; i < 3; ++i) {
    board.ui->Fail();
    health.push_back(Key(keys::kEnemyHeath));
  }
  // Each failure works on the result of the one before: 1000 * 0.6 = 600, then 360, then 216.
  EXPECT_EQ(health, (std::vector<int>{600, 360, 216}));
  EXPECT_EQ(onFail, 3);
  EXPECT_EQ(signals, (std::vector<std::string>{"fail", "fail", "fail"}));
  // A victory after the failure still counts but reports nothing.
  board.ui->Victory();
  EXPECT_EQ(Key(keys::kLevel), 2);
  EXPECT_TRUE(board.ui->VictoryCanvas->ActiveSelf());
  EXPECT_EQ(Progressions(world), (std::vector<std::string>{"start Level 1", "fail Level 1"}));
}

TEST_F(LevelEnd, OnlyTheFirstEndOfTheSceneIsReported) {
  world.Prefs().SetInt(keys::kLevel, 7);
  board.ui->Victory();
  board.ui->Victory();
  board.ui->Fail();
  // Each call still does its bookkeeping.
  EXPECT_EQ(Key(keys::kLevel), 9);
  EXPECT_TRUE(board.ui->FailCanvas->ActiveSelf());
  // Two victories give two events each and the failure adds one, five in all, though the log below
  // holds a single ending.
  EXPECT_EQ(signals, (std::vector<std::string>{"victory", "fail", "victory", "fail", "fail"}));
  // Level 7 is the level at the first victory; the second victory, which raised the key from 8 to
  // 9, logs nothing.
  EXPECT_EQ(Progressions(world), (std::vector<std::string>{"start Level 1", "complete Level 7"}));
}

}  // namespace
}  // namespace kelvarra::test

// The game speed on the shipped HUD: the button's cycle, where it is kept, the end of a level,
// pause, and a level that plays the same at x4 as at x1.

#include "game/flow/game_speed.h"
#include "game/common/keys.h"
#include "game/flow/ui.h"
#include "platform/core/fixed_step_loop.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/app/headless/shipped_game.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

constexpr const char* kSpeedButton = "HUD/Speed";

std::string Label(ShippedGame& game) {
  return game.Find("HUD/Speed/Label")->Get<platform::Text>()->text;
}

int StoredSpeed(ShippedGame& game) {
  return game.Engine().Service<platform::PrefsStore>().GetInt(game::keys::kGameSpeed, 0);
}

TEST(GameSpeed, EachPressMovesToTheNextSpeedShownKeptAndStepped) {
  ShippedGame game;
  ASSERT_TRUE(game.Ok());
  EXPECT_EQ(Label(game), "\u00d71");
  EXPECT_EQ(StoredSpeed(game), 0) << "no key until the button is pressed";
  const struct {
    int speed;
    const char* label;
  } cycle[] = {{2, "\u00d72"}, {4, "\u00d74"}, {1, "\u00d71"}, {2, "\u00d72"}};
  for (const auto& expected : cycle) {
    SCOPED_TRACE(expected.label);
    ASSERT_TRUE(platform::PressButton(*game.Find(kSpeedButton)));
    EXPECT_EQ(Label(game), expected.label);
    EXPECT_EQ(StoredSpeed(game), expected.speed);
    EXPECT_EQ(game.Engine().GetClock().StepsPerFrame(), expected.speed);
  }
}

// The end panels show at x1, on victory and on failure alike; the next level starts at the speed
// the store keeps, and a value the button never writes plays at x1.
TEST(GameSpeed, TheEndOfALevelPutsItBackToOneAndTheNextSceneTakesTheStoredSpeed) {
  for (const char* end : {"Victory", "Fail"}) {
    SCOPED_TRACE(end);
    ShippedGame game;
    ASSERT_TRUE(game.Ok());
    platform::PressButton(*game.Find(kSpeedButton));
    platform::PressButton(*game.Find(kSpeedButton));
    ASSERT_EQ(game.Engine().GetClock().StepsPerFrame(), 4);
    game::UI& ui = *game::UI::instance;
    std::string(end) == "Victory" ? ui.Victory() : ui.Fail();
    EXPECT_EQ(game.Engine().GetClock().StepsPerFrame(), 1);
    EXPECT_EQ(Label(game), "\u00d71");
    EXPECT_EQ(StoredSpeed(game), 1);
  }
  for (const auto& [stored, expected] :
       {std::pair{4, 4}, std::pair{2, 2}, std::pair{3, 1}, std::pair{-4, 1}}) {
    SCOPED_TRACE(stored);
    ShippedGame game;
    ASSERT_TRUE(game.Ok());
    game.Engine().Service<platform::PrefsStore>().SetInt(game::keys::kGameSpeed, stored);
    game::UI::instance->SceneReset();
    game.Engine().Step(1.0f / 60.0f);
    game.Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(game.Engine().GetClock().StepsPerFrame(), expected);
    EXPECT_EQ(Label(game), "\u00d7" + std::to_string(expected));
  }
}

// Paused at x4, a shown frame runs one step in which nothing of the game moves.
TEST(GameSpeed, PauseFreezesTheGameAtEverySpeed) {
  ShippedGame game;
  ASSERT_TRUE(game.Ok());
  platform::FixedStepLoop loop(game.Engine());
  for (int i = 0; i < 240; ++i)
    loop.Tick();  // the wave is on its way
  platform::PressButton(*game.Find(kSpeedButton));
  platform::PressButton(*game.Find(kSpeedButton));
  ASSERT_TRUE(platform::PressButton(*game.Find("HUD/Settings/Pause")));
  loop.Tick();
  const auto withoutFrame = [](std::string dump) {
    return dump.substr(dump.find('\n', dump.find("\"frame\"")));
  };
  const std::string paused = withoutFrame(game.Dump());
  const double time = game.Engine().GetClock().Time();
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(loop.Tick(), 1);
  EXPECT_EQ(game.Engine().GetClock().Time(), time);
  EXPECT_EQ(withoutFrame(game.Dump()), paused);
  ASSERT_TRUE(platform::PressButton(*game.Find("HUD/PausePanel/Card/Action")));
  EXPECT_EQ(loop.Tick(), 4);
}

// The same seed and the same touches, given at the same simulated frames, reach the same state
// whether a shown frame holds one step or four. The speed is set on the clock, as the button
// does, so that the store, and with it the dump, is the same in both runs.
TEST(GameSpeed, ALevelPlaysTheSameAtFourAsAtOne) {
  // Taps on the buy button, the touch taken at these frames (each 1 after a multiple of four,
  // where an x4 frame begins) and let go four frames later.
  const std::vector<uint64_t> buys = {61, 121, 181, 301, 421, 541, 661, 781, 901};
  const platform::Vec2 buyButton{540.0f, 1735.0f};
  const std::vector<uint64_t> checks = {300, 600, 900, 1200, 1500};

  std::map<int, std::vector<std::string>> dumps;
  for (const int speed : {1, 4}) {
    SCOPED_TRACE(speed);
    ShippedGame game(7);
    ASSERT_TRUE(game.Ok());
    platform::Engine& engine = game.Engine();
    engine.GetClock().SetStepsPerFrame(speed);
    platform::FixedStepLoop loop(engine);
    while (engine.GetClock().FrameCount() < checks.back()) {
      const uint64_t next = engine.GetClock().FrameCount() + 1;
      for (const uint64_t frame : buys) {
        if (next == frame) game.Input().PressPrimary(buyButton);
        if (next == frame + 4) game.Input().ReleasePrimary(buyButton);
      }
      EXPECT_EQ(loop.Tick(), speed);
      for (const uint64_t frame : checks) {
        if (engine.GetClock().FrameCount() == frame) dumps[speed].push_back(game.Dump());
      }
    }
  }
  ASSERT_EQ(dumps[1].size(), checks.size());
  ASSERT_EQ(dumps[4].size(), checks.size());
  for (size_t i = 0; i < checks.size(); ++i) {
    SCOPED_TRACE(checks[i]);
    EXPECT_EQ(dumps[4][i], dumps[1][i]);
  }
  // The touches did something: towers were bought and the wave met them.
  EXPECT_NE(dumps[1].back().find("\"Tower\""), std::string::npos);
}

}  // namespace
}  // namespace kelvarra::test

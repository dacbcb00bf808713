// Starts the shipped game four times on one fresh data directory (each run from the boot scene),
// as a player who launches it, buys towers, switches the settings and pauses would, and checks
// the keys each dump shows.

#include "tests/app/headless/run_kelvarra.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarra::test {
namespace {

using GameFlow = ScriptedRun;

TEST_F(GameFlow, FourLaunchesOnOneDataDirectory) {
  // The first launch lands in the tutorial; every later one in the main scene.
  Run("frames 3\ndump DUMP/first.json\n");
  Run(R"(frames 3
dump DUMP/start2.json
press HUD/BuyTower
dump DUMP/buy1.json
press HUD/BuyTower
dump DUMP/buy2.json
press HUD/Settings/Sound
press HUD/Settings/Vibration
press HUD/Settings/Pause
frames 10
dump DUMP/paused.json
press HUD/PausePanel/Card/Action
frames 10
dump DUMP/resumed.json
)");
  Run(R"(frames 3
dump DUMP/start3.json
press HUD/BuyTower
dump DUMP/buy3.json
press HUD/Settings/Sound
)");
  // The end panels' buttons reload the scene, which is another start of the main scene.
  Run(R"(frames 3
dump DUMP/start4.json
call UI Fail
press HUD/Fail/Card/Action
frames 3
dump DUMP/retry.json
call UI Victory
press HUD/Victory/Card/Action
frames 3
dump DUMP/next.json
)");

  const platform::Json first = Dump("first");
  EXPECT_EQ(first["scene"], "KelvarraTutorial");
  EXPECT_EQ(Key(first, "Launch"), 1);
  // Whatever the tutorial leaves in the wallet, each start of the main scene adds 20.
  const int coins = Key(first, "Coins").is_null() ? 0 : Key(first, "Coins").get<int>();
  ASSERT_GE(coins, 23) << "the purchases below must be affordable";

  const struct {
    const char* dump;
    int coins;
    int price;
    int sound;
    int vibration;
  } rows[] = {
      {"start2", coins + 20, 20, 1, 1},          // +20 at the start of the main scene
      {"buy1", coins, 21, 1, 1},                 // the first tower costs 20
      {"buy2", coins - 21, 22, 1, 1},            // the second 21
      {"start3", coins - 21 + 20, 22, 0, 0},     // both settings switched off survive
      {"buy3", coins - 21 + 20 - 22, 23, 0, 0},  // the third 22
      {"start4", coins - 23 + 20, 23, 1, 0},     // sound switched on again
      {"retry", coins - 23 + 40, 23, 1, 0},      // the fail panel reloads the scene
      {"next", coins - 23 + 60, 23, 1, 0},       // and so does the victory panel
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dump);
    const platform::Json dump = Dump(row.dump);
    EXPECT_EQ(dump["scene"], "Kelvarra");
    EXPECT_EQ(Key(dump, "Launch"), 1);
    EXPECT_EQ(Key(dump, "Coins"), row.coins);
    EXPECT_EQ(Key(dump, "TowerSpawnCost"), row.price);
    EXPECT_EQ(Key(dump, "sound"), row.sound);
    EXPECT_EQ(Key(dump, "vibration"), row.vibration);
    EXPECT_EQ(Object(dump, "HUD/BuyTower/Price/Text")["components"]["Text"]["text"],
              std::to_string(row.price));
    EXPECT_EQ(Object(dump, "HUD/Settings/Sound/Icon")["components"]["Image"]["sprite"],
              row.sound ? "speaker" : "speaker_off");
    EXPECT_EQ(Object(dump, "HUD/Settings/Vibration/Icon")["components"]["Image"]["sprite"],
              row.vibration ? "vibrate" : "vibrate_off");
  }

  // The two towers of the second launch are back on the board at the third.
  const std::string board = Dump("start3")["files"]["Save.txt"].get<std::string>();
  size_t towers = 0;
  for (size_t at = 0; (at = board.find("\"Towerlevel\":1", at)) != std::string::npos; ++at) {
    ++towers;
  }
  EXPECT_EQ(towers, 2u) << board;

  // Pause stops game time and shows its panel; its button resumes.
  const platform::Json paused = Dump("paused");
  const platform::Json resumed = Dump("resumed");
  EXPECT_EQ(Object(paused, "HUD/PausePanel")["active"], true);
  EXPECT_EQ(Object(resumed, "HUD/PausePanel")["active"], false);
  EXPECT_DOUBLE_EQ(paused["time"].get<double>(), Dump("buy2")["time"].get<double>());
  EXPECT_NEAR(resumed["time"].get<double>() - paused["time"].get<double>(), 10.0 / 60.0, 1e-4);
}

}  // namespace
}  // namespace kelvarra::test

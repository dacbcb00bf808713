// The first start of the shipped game, played as a new player would: from a fresh data directory
// the boot sends it to the tutorial, where it buys a tower, sees the first enemy shot down, buys a
// second, merges the two by a drag and sees the second enemy fall; the victory panel's button then
// takes it to level 1 of the main game. The application is sent to the background and back on the
// way. Dumps after each step show the lesson's state; the analytics log and the attribution
// records are read at the end.

#include "platform/services/attribution.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/platform/services/json_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

using platform::Attribution;

constexpr const char* kKey = "Q7X2M9K4T1W8R5Z3N6B0V2C7L4H9J1P5";

// The key comes from the data directory's settings; the environment's is set aside meanwhile.
class TutorialRun : public ScriptedRun {
 protected:
  void SetUp() override {
    if (const char* value = std::getenv(Attribution::kEnvironmentVariable)) saved_ = value;
    unsetenv(Attribution::kEnvironmentVariable);
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / Attribution::kSettingsFileName, std::ios::binary)
        << R"({"attributionKey": ")" << kKey << R"("})";
  }
  void TearDown() override {
    if (saved_) setenv(Attribution::kEnvironmentVariable, saved_->c_str(), 1);
  }

  // The progress keys of a dump with their values.
  static std::map<std::string, int> Keys(const platform::Json& dump) {
    std::map<std::string, int> keys;
    for (const auto& [key, entry] : dump["prefs"].items())
      keys[key] = entry["value"].get<int>();
    return keys;
  }
  // "path level" for every tower in a dump.
  static std::vector<std::string> Towers(const platform::Json& dump) {
    std::vector<std::string> towers;
    for (const platform::Json& object : dump["objects"]) {
      if (!object["components"].contains("Tower")) continue;
      towers.push_back(object["path"].get<std::string>() + " " +
                       std::to_string(object["components"]["Tower"]["TowerLevel"].get<int>()));
    }
    return towers;
  }
  static bool Shown(const platform::Json& dump, const std::string& path) {
    return Object(dump, path)["active"].get<bool>();
  }
  static int Stage(const platform::Json& dump) {
    return Object(dump, "Tutorial")["components"]["Tutorial"]["TutorialStage"];
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(TutorialRun, ANewPlayerLearnsToBuyAndMergeAndGoesOnToLevelOne) {
  // Purchases land on the centre platforms 6 (x -1) and 7 (x 1) of the middle row (z 2).
  Run(R"(frames 2
dump DUMP/start.json
press HUD/BuyTower
frames 2
dump DUMP/bought.json
press HUD/Settings/Pause
dump DUMP/paused.json
press HUD/PausePanel/Card/Action
frames 1
dump DUMP/resumed.json
app-pause
frames 30
app-resume
seconds 25
dump DUMP/first_kill.json
press HUD/BuyTower
frames 40
dump DUMP/two_towers.json
drag-world 1 0.8 2 -1 0.8 2 20
frames 2
dump DUMP/merged.json
seconds 20
dump DUMP/won.json
press HUD/Victory/Card/Action
frames 3
dump DUMP/main.json
app-pause
app-resume
frames 2
)");

  const platform::Json start = Dump("start");
  EXPECT_EQ(start["scene"], "KelvarraTutorial");
  EXPECT_EQ(Keys(start), (std::map<std::string, int>{{"Coins", 45}, {"Launch", 1}, {"Level", 0}}));
  EXPECT_EQ(Object(start, "HUD/TopBar/Coins/Text")["components"]["Text"]["text"], "45");
  EXPECT_TRUE(Shown(start, "HUD/BuyTower"));
  EXPECT_TRUE(Shown(start, "TutorialHud/BuyHint"));
  EXPECT_FALSE(Shown(start, "TutorialHud/MergeHint"));

  const platform::Json bought = Dump("bought");
  EXPECT_EQ(Towers(bought), std::vector<std::string>{"Board/Platform6/Tower1 1"});
  EXPECT_FALSE(Shown(bought, "HUD/BuyTower")) << "one tower until the first enemy falls";
  EXPECT_FALSE(Shown(bought, "TutorialHud/BuyHint"));
  // The lesson gives way to the pause panel and comes back with the game.
  EXPECT_FALSE(Shown(Dump("paused"), "TutorialHud"));
  EXPECT_TRUE(Shown(Dump("resumed"), "TutorialHud"));

  // The first enemy is down (10 coins): the purchase is taught again and the second one comes.
  const platform::Json firstKill = Dump("first_kill");
  EXPECT_EQ(Stage(firstKill), 2);
  EXPECT_EQ(Keys(firstKill)["Coins"], 45 - 20 + 10);
  EXPECT_TRUE(Shown(firstKill, "HUD/BuyTower"));
  EXPECT_TRUE(Shown(firstKill, "TutorialHud/BuyHint"));
  EXPECT_FALSE(Shown(firstKill, "TutorialHud/MergeHint"));

  // Two towers: the merge is taught with the hand on the first.
  const platform::Json twoTowers = Dump("two_towers");
  EXPECT_EQ(Towers(twoTowers),
            (std::vector<std::string>{"Board/Platform6/Tower1 1", "Board/Platform7/Tower1 1"}));
  EXPECT_TRUE(Shown(twoTowers, "TutorialHud/MergeHint"));
  EXPECT_FALSE(Shown(twoTowers, "TutorialHud/BuyHint"));
  EXPECT_FALSE(Object(twoTowers, "Board/Platform6/Tower1/TutorialHand").is_null());

  const platform::Json merged = Dump("merged");
  EXPECT_EQ(Towers(merged), std::vector<std::string>{"Board/Platform6/Tower2 2"});
  EXPECT_EQ(Stage(merged), 2);

  const platform::Json won = Dump("won");
  EXPECT_EQ(Stage(won), 3);
  EXPECT_TRUE(Shown(won, "HUD/Victory"));
  EXPECT_FALSE(Shown(won, "HUD/Victory/Card/Bonus")) << "no bonus the store would lose";
  EXPECT_FALSE(Shown(won, "TutorialHud/MergeHint"));
  const std::string board = won["files"]["Save.txt"].get<std::string>();
  EXPECT_NE(board.find(R"({"PlaceIndex":5,"Towerlevel":2})"), std::string::npos) << board;

  // The main game at level 1: the store held only "Launch" when it started.
  const platform::Json main = Dump("main");
  EXPECT_EQ(main["scene"], "Kelvarra");
  EXPECT_EQ(Keys(main), (std::map<std::string, int>{{"Coins", 20},
                                                    {"Launch", 1},
                                                    {"TowerIndex", 1},
                                                    {"TowerSpawnCost", 20},
                                                    {"sound", 1},
                                                    {"vibration", 1}}));
  EXPECT_EQ(Towers(main), std::vector<std::string>{"Board/Platform6/Tower2 2"});
  EXPECT_EQ(main["files"]["Save.txt"], board);

  std::vector<std::string> progressions;
  for (const std::string& line : ReadLines(dir / "data" / "analytics.jsonl")) {
    const platform::Json event = platform::Json::parse(line);
    if (event["event"] == "progression") {
      progressions.push_back(event["status"].get<std::string>() + " " +
                             event["progression"].get<std::string>());
    }
  }
  EXPECT_EQ(progressions,
            (std::vector<std::string>{"start Level 0", "complete Level 0", "start Level 1"}));

  // A connect at each scene's start and at each resume, none at a pause; the key only as its
  // fingerprint.
  const std::vector<std::string> connects = ReadLines(dir / "data" / Attribution::kFileName);
  EXPECT_EQ(connects.size(), 4u);
  for (const std::string& line : connects) {
    EXPECT_EQ(WithoutTime(line),
              R"({"time":0,"key":")" + Attribution::Fingerprint(kKey) + R"(","event":"connect"})");
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    if (!entry.is_regular_file() || entry.path().filename() == "settings.json") continue;
    const auto text = platform::ReadFile(entry.path());
    ASSERT_TRUE(text) << entry.path();
    EXPECT_EQ(text->find(std::string(kKey).substr(0, 12)), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace kelvarra::test

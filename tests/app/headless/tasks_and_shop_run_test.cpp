// A player's first crystals in the shipped game: a kill completes the kill task, its claim pays 10
// crystals, the shop refuses damage at 20 until a tower purchase completes the buy task and its
// claim brings the balance to 20. Each step's dump shows the wallet, the shop's keys and labels
// and the task file.

#include "tests/app/headless/run_kelvarra.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarra::test::tasks_and_shop_run_test {
namespace {

using TasksAndShop = ScriptedRun;

// One row of SaveTasks.txt.
std::string Row(int type, int progress, int target, int reward, bool claim) {
  return "{\"taskType\":" + std::to_string(type) + ",\"Progres\":" + std::to_string(progress) +
         ",\"ValueToDoneTask\":" + std::to_string(target) +
         ",\"RewardValue\":" + std::to_string(reward) +
         ",\"ClaimReward\":" + (claim ? "true" : "false") + "}";
}

TEST_F(TasksAndShop, KillClaimBuyAndClaimAgainPayForTheFirstDamageUpgrade) {
  Run(R"(frames 3
dump DUMP/start.json
# The first enemy walks in after two seconds.
seconds 2.5
call Enemy TakeDamage 1000000
dump DUMP/kill.json
press HUD/TasksButton
press HUD/TasksList/Card/Row2/Claim/Button
dump DUMP/claim.json
press HUD/TasksList/Card/Close
press HUD/ShopButton
frames 1
press HUD/Shop/Card/Damage/Buy
dump DUMP/refused.json
press HUD/Shop/Card/Close
press HUD/BuyTower
dump DUMP/tower.json
press HUD/TasksButton
press HUD/TasksList/Card/Row3/Claim/Button
press HUD/TasksList/Card/Close
press HUD/ShopButton
press HUD/Shop/Card/Damage/Buy
dump DUMP/bought.json
quit
)",
      "--scene Kelvarra");

  const std::string upgrade = Row(1, 0, 1, 10, false);
  const std::string level = Row(3, 0, 1, 10, false);
  const std::string killDone = "{\"tasks\":[" + upgrade + "," + Row(0, 0, 1, 10, true) + "," +
                               Row(2, 0, 1, 10, false) + "," + level + "]}";
  const std::string claimed = "{\"tasks\":[" + upgrade + "," + Row(0, 0, 3, 12, false) + "," +
                              Row(2, 0, 1, 10, false) + "," + level + "]}";
  const std::string buyDone = "{\"tasks\":[" + upgrade + "," + Row(0, 0, 3, 12, false) + "," +
                              Row(2, 0, 1, 10, true) + "," + level + "]}";
  const std::string bothClaimed = "{\"tasks\":[" + upgrade + "," + Row(0, 0, 3, 12, false) + "," +
                                  Row(2, 0, 3, 12, false) + "," + level + "]}";
  const struct {
    const char* dump;
    int crystals;
    int damageCost;  // 0: the key is absent
    int damagePlus;
    const char* priceLabel;
    const char* effectLabel;
    std::string tasksFile;  // empty: no file yet
    bool badge;
  } steps[] = {
      {"start", 0, 0, 0, "20", "100%", "", false},
      {"kill", 0, 0, 0, "20", "100%", killDone, true},
      // A claim pays at once and is in the file at once.
      {"claim", 10, 0, 0, "20", "100%", claimed, false},
      {"refused", 10, 0, 0, "20", "100%", claimed, false},
      {"tower", 10, 0, 0, "20", "100%", buyDone, true},
      {"bought", 0, 25, 5, "25", "105%", bothClaimed, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.dump);
    const platform::Json dump = Dump(step.dump);
    EXPECT_EQ(dump["scene"], "Kelvarra");
    const platform::Json crystals = Key(dump, "Crystals");
    EXPECT_EQ(crystals.is_null() ? 0 : crystals.get<int>(), step.crystals);
    EXPECT_EQ(Object(dump, "HUD/TopBar/Crystals/Text")["components"]["Text"]["text"],
              std::to_string(step.crystals));
    EXPECT_EQ(Key(dump, "DamageCost"),
              step.damageCost ? platform::Json(step.damageCost) : platform::Json());
    EXPECT_EQ(Key(dump, "TowerDamagePlus"),
              step.damagePlus ? platform::Json(step.damagePlus) : platform::Json());
    EXPECT_EQ(Object(dump, "HUD/Shop/Card/Damage/Buy/Price")["components"]["Text"]["text"],
              step.priceLabel);
    EXPECT_EQ(Object(dump, "HUD/Shop/Card/Damage/Effect")["components"]["Text"]["text"],
              step.effectLabel);
    const platform::Json& file = dump["files"]["SaveTasks.txt"];
    if (step.tasksFile.empty()) {
      EXPECT_TRUE(file.is_null()) << file;
    } else {
      EXPECT_EQ(file, step.tasksFile);
    }
    EXPECT_EQ(Object(dump, "HUD/TasksButton/Badge")["active"], step.badge);
  }
  // The buy task's claim is in the file, and the quit keeps it.
  const auto saved = platform::ReadFile(dir / "data" / "SaveTasks.txt");
  EXPECT_EQ(saved, bothClaimed);
}

}  // namespace
}  // namespace kelvarra::test::tasks_and_shop_run_test

/*
 * Tests buying towers on the board and marking bonus places. The purchase tests step a fresh world
 * once for start-up, put coins in the preferences and call SpawnTower directly. Coins must be set
 * after that first step, because start-up adds 20 of its own. Coins, price and saved board are
 * checked right after the call, while a tower's registration and its platform's material need one
 * more step, since they happen at the tower's start.
 */
#include "tests/game/board_fixture.h"

#include "game/common/board_file.h"
#include "game/common/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kelvarra::test {
namespace {

using namespace game;

struct Counter {
  int calls = 0;
  platform::Subscription counting;
  void Subscribe(platform::Callback<TaskType, int>& callback) {
    // The callback captures this, so a Counter must stay at the same address while it is
    // subscribed. With the amount checked to be 1, calls equals the number of towers bought.
    counting = callback.Subscribe([this](TaskType type, int amount) {
      EXPECT_EQ(type, TaskType::TowerBuy);
      EXPECT_EQ(amount, 1);
      ++calls;
    });
  }
};

// Member order matters: board is built from world, and buys comes last so that it is destroyed
// before the board whose callback it listens to.
class TowerPurchase : public testing::Test {
 protected:
  TowerPurchase() : board(world) {
    buys.Subscribe(board.tasks->OnTowerBuy);
    world.Step();  // start-up: the controller adds its 20 start coins
  }
  void SetCoins(int coins) { world.Prefs().SetInt(keys::kCoins, coins); }
  // A missing key reads as -999, so it cannot pass for a balance of 0.
  int Coins() { return world.Prefs().GetInt(keys::kCoins, -999); }

  GameWorld world;
  BoardFixture board;
  Counter buys;
};

TEST_F(TowerPurchase, CoinsEqualToThePriceBuyOneBelowDoNot) {
  SetCoins(19);
  board.manager->SpawnTower();
  EXPECT_EQ(Coins(), 19);
  EXPECT_EQ(board.manager->TowerSapawnCost, 20);
  EXPECT_TRUE(board.Occupied().empty());
  EXPECT_EQ(buys.calls, 0);

  SetCoins(20);
  board.manager->SpawnTower();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(board.Occupied().size(), 1u);
  EXPECT_EQ(buys.calls, 1);
  EXPECT_EQ(board.ui->CoinText->text, "0");
  EXPECT_EQ(world.Haptics().Played().size(), 1u);
}

// Unlike a balance that is merely too small, which stays as it is (19 above), a negative one is
// overwritten: -5 becomes 0.
TEST_F(TowerPurchase, ZeroOrNegativeCoinsWriteZeroAndNothingElse) {
  for (int coins : {0, -5}) {
    SCOPED_TRACE(coins);
    SetCoins(coins);
    board.manager->SpawnTower();
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(board.Occupied().empty());
    EXPECT_EQ(board.manager->TowerSapawnCost, 20);
  }
  EXPECT_EQ(buys.calls, 0);
}

// The price goes up by 1 with each purchase, so the coins run 1000, 980, 959, 937.
TEST_F(TowerPurchase, ThreePurchasesCost20And21And22) {
  SetCoins(1000);
  for (int expectedPrice : {20, 21, 22}) {
    const int before = Coins();
    board.manager->SpawnTower();
    EXPECT_EQ(before - Coins(), expectedPrice);
  }
  EXPECT_EQ(board.manager->TowerSapawnCost, 23);
  EXPECT_EQ(world.Prefs().GetInt(keys::kTowerSpawnCost, 0), 23);
  EXPECT_EQ(board.ui->TowerSapawnCostText->text, "23");
  EXPECT_EQ(buys.calls, 3);
  world.Step();
  EXPECT_EQ(board.manager->Towers.size(), 3u);  // the bought towers registered at their start
}

TEST_F(TowerPurchase, EachPurchaseSavesTheBoardWithItsTowerAtOnce) {
  SetCoins(1000);
  for (int purchase = 1; purchase <= 2; ++purchase) {
    SCOPED_TRACE(purchase);
    board.manager->SpawnTower();
    // Read back in the purchase's frame: the new tower is on its platform in the file.
    const std::optional<PlatformsData> saved = ReadBoardFile(world.dataDir / kSaveFileName);
    ASSERT_TRUE(saved);
    std::vector<int> levels;
    // Negative saved levels count as 0, so that the list can be compared with board.Levels().
    for (const Place& place : saved->PlatformTower)
      levels.push_back(std::max(place.Towerlevel, 0));
    EXPECT_EQ(levels, board.Levels());
    EXPECT_EQ(board.Occupied().size(), static_cast<size_t>(purchase));
  }
}

// Twelve purchases cost 20 + 21 + ... + 31 = 306, which leaves 9694 coins. The thirteenth is
// therefore refused for want of a free platform, not of money.
TEST_F(TowerPurchase, AFullBoardChangesNothing) {
  SetCoins(10000);
  for (int i = 0; i < 12; ++i)
    board.manager->SpawnTower();
  ASSERT_EQ(board.Occupied().size(), 12u);
  const int coins = Coins();
  board.manager->SpawnTower();
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(board.manager->TowerSapawnCost, 32);
  EXPECT_EQ(buys.calls, 12);
}

// If both positions were equally likely, 20 seeds would all pick the first about once in a
// million, so position 1 is out of the draw's reach.
TEST(TowerPurchaseDraw, TwoFreePositionsAlwaysTakeTheFirst) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    GameWorld world(seed);
    BoardFixture board(world, 2);
    world.Step();
    world.Prefs().SetInt(keys::kCoins, 100);
    board.manager->SpawnTower();
    EXPECT_EQ(board.Occupied(), (std::vector<int>{0}));
  }
}

// Both ends of the range must turn up, which is why there are so many seeds: with 16 equally
// likely positions, a given one is missed by all 120 less than once in 2,000.
TEST(TowerPurchaseDraw, TwentyFreePositionsTakeOnlyTheFirstSixteen) {
  std::set<int> chosen;
  for (uint64_t seed = 1; seed <= 120; ++seed) {
    GameWorld world(seed);
    BoardFixture board(world, 20);
    world.Step();
    world.Prefs().SetInt(keys::kCoins, 100);
    board.manager->SpawnTower();
    ASSERT_EQ(board.Occupied().size(), 1u);
    chosen.insert(board.Occupied()[0]);
  }
  EXPECT_EQ(*chosen.begin(), 0);
  EXPECT_EQ(*chosen.rbegin(), 15);
}

// The board is built with five templates, so a stored 9 gives level 5, and 0 and -4 give level 1.
TEST(TowerPurchaseLevel, StoredTowerLevelIsClampedToTheTemplates) {
  const struct {
    int stored;
    int expectedLevel;
  } cases[] = {{3, 3}, {9, 5}, {0, 1}, {-4, 1}, {5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GameWorld world;
    BoardFixture board(world, 12, 5);
    world.Step();
    world.Prefs().SetInt(keys::kCoins, 100);
    world.Prefs().SetInt(keys::kTowerLevel, c.stored);
    board.manager->SpawnTower();
    const auto occupied = board.Occupied();
    ASSERT_EQ(occupied.size(), 1u);
    auto* tower = board.manager->TowerPositions[occupied[0]]->GetInChildren<Tower>();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->TowerLevel, c.expectedLevel);
    world.Step();
    // The tower coloured its platform with its level's material when it started.
    EXPECT_EQ(board.platforms[occupied[0]]->PlatformMesh->MaterialAt(1),
              board.materials[c.expectedLevel - 1].get());
  }
}

TEST(BonusPlaces, TwoDistinctPlatformsOrNothingWithTooFewCandidates) {
  {
    GameWorld world;
    BoardFixture board(world, 12);
    world.Step();
    board.manager->StartRoutine(board.manager->ChangeBonusPlace());
    world.Step(12);
    // Each platform adds at most 1, so a sum of 2 means two different platforms.
    int bonuses = 0;
    for (auto* p : board.platforms)
      bonuses += p->HaveBonus ? 1 : 0;
    EXPECT_EQ(bonuses, 2);
  }
  {
    GameWorld world;
    BoardFixture board(world, 2);
    world.Step();
    board.manager->StartRoutine(board.manager->ChangeBonusPlace());
    world.Step(3);
    EXPECT_FALSE(board.platforms[0]->HaveBonus);
    EXPECT_FALSE(board.platforms[1]->HaveBonus);
  }
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Checks the upgrade shop in both directions: stored levels and prices become eight labels, and a
 * purchase becomes changes to the store, the labels, the crystal text and the callbacks. The tests
 * fill the store before the step in which the shop first reads it, which for a hidden panel is the
 * step after it is shown. The last test goes past the shop and looks at a tower already standing
 * on the board.
 */
#include "game/meta/upgrades.h"

#include "game/common/keys.h"
#include "tests/game/combat_fixture.h"
#include "tests/game/meta/meta_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvarra::test::upgrades_test {
namespace {

using namespace game;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

using Labels = std::vector<std::string>;
// The order is attack speed, damage, bonus coins and tower level, followed by their four prices in
// the same order. With nothing stored, a price starts at 20, or at 500 for the tower level.
const Labels kEmptyStore = {"100%", "100%", "100%", "Level 1", "20", "20", "20", "500"};

struct StoredInt {
  const char* key;
  int32_t value;
};

TEST(Upgrades, TheLabelsShowTheStoreBeforeTheFirstFrame) {
  // The attack-speed label is 100 plus ten times the stored reload value: 0.05 gives 100.5%, and
  // 0.123456789 gives 101.2346% after rounding to seven digits. Damage and coins are 100 plus the
  // stored number, so kMax - 99 is the smallest bonus that would overflow, by one, and has to hold
  // at kMax.
  const struct {
    const char* name;
    std::vector<StoredInt> ints;
    float reload;
    Labels labels;
  } cases[] = {
      {"empty store", {}, 0.0f, kEmptyStore},
      {"one attack-speed step",
       {},
       0.05f,
       {"100.5%", "100%", "100%", "Level 1", "20", "20", "20", "500"}},
      {"two attack-speed steps",
       {},
       0.05f + 0.05f,
       {"101%", "100%", "100%", "Level 1", "20", "20", "20", "500"}},
      {"seven significant digits",
       {},
       0.123456789f,
       {"101.2346%", "100%", "100%", "Level 1", "20", "20", "20", "500"}},
      {"bought before",
       {{keys::kTowerDamagePlus, 15},
        {keys::kBonusCoins, 5},
        {keys::kTowerLevel, 3},
        {keys::kAttackSpeedCost, 35},
        {keys::kDamageCost, 30},
        {keys::kBonusCoinsCost, 25},
        {keys::kTowerLevelCost, 700}},
       0.0f,
       {"100%", "115%", "105%", "Level 3", "35", "30", "25", "700"}},
      {"a hand-edited store holds at the top",
       {{keys::kTowerDamagePlus, kMax}, {keys::kBonusCoins, kMax - 99}},
       0.0f,
       {"100%", std::to_string(kMax) + "%", std::to_string(kMax) + "%", "Level 1", "20", "20", "20",
        "500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    for (const StoredInt& stored : c.ints)
      world.Prefs().SetInt(stored.key, stored.value);
    // The float is written only when a case gives one, so the other cases run with the key absent
    // and not with a stored zero.
    if (c.reload != 0.0f) world.Prefs().SetFloat(keys::kTowerReloadTime, c.reload);
    BoardFixture board(world);
    ShopFixture shop(world);
    world.Step();
    EXPECT_EQ(shop.Labels(), c.labels);
  }
}

TEST(Upgrades, AShopOnAHiddenPanelRefreshesWhenThePanelFirstShows) {
  GameWorld world;
  BoardFixture board(world);
  ShopFixture shop(world, /*shown=*/false);
  world.Step();
  EXPECT_EQ(shop.Labels(), Labels(8, ""));
  // The level changes while the panel is still hidden. Seeing Level 4 later proves that the shop
  // reads the store when it first shows, not when it was built.
  world.Prefs().SetInt(keys::kTowerLevel, 4);
  shop.panel->SetActive(true);
  world.Step();
  EXPECT_EQ(shop.Labels(), (Labels{"100%", "100%", "100%", "Level 4", "20", "20", "20", "500"}));
}

// A started board and shop on the store as `setUp` leaves it, with the controller's two
// callbacks recorded in the order they fire.
struct Purchase {
  explicit Purchase(const std::function<void(platform::PrefsStore&)>& setUp) {
    setUp(world.Prefs());
    board.emplace(world);
    shop.emplace(world);
    world.Step();
    // Subscribing after the step keeps start-up announcements out of `calls`, so the list holds
    // only what a purchase fires.
    crystalCalls = board->ui->OnCrystalChange().Subscribe([this] { calls.push_back("crystals"); });
    upgradeCalls = board->ui->OnUpgrade().Subscribe([this] { calls.push_back("upgrade"); });
  }

  GameWorld world;
  // Optional because members are built before the constructor body runs, while the board and shop
  // must not exist until setUp has filled the store.
  std::optional<BoardFixture> board;
  std::optional<ShopFixture> shop;
  std::vector<std::string> calls;
  // Declared after `calls`, so both subscriptions are destroyed before the list they append to.
  platform::Subscription crystalCalls;
  platform::Subscription upgradeCalls;
};

TEST(Upgrades, APurchasePaysTheCachedPriceRaisesOneUpgradeAndAnnouncesOnce) {
  using Buy = void (Upgrades::*)();
  // Passed as the default when reading a key, so getting it back means the key was never written.
  // No case may expect -1 as a real value.
  constexpr int32_t kAbsent = -1;
  // The first two cases sit on either side of the price: 19 crystals buy nothing and leave every
  // key untouched, 20 buy and leave 0. Attack speed stores a float, checked through `reload`, so
  // its `effect` slot instead proves that the damage price was not written. In the last case both
  // the bonus and the price would go from kMax - 1 past the top with their step of 5, and both
  // stop at kMax.
  const struct {
    const char* name;
    Buy buy;
    int32_t crystals;
    std::vector<StoredInt> stored;
    bool bought;
    int32_t crystalsAfter;
    StoredInt effect;  // in the store after the purchase; kAbsent: never written
    StoredInt price;
    float reload;  // "TowerReloadTime" after the purchase
    Labels labels;
  } cases[] = {
      {"damage with one crystal short",
       &Upgrades::UpgradeTowersDamage,
       19,
       {},
       false,
       19,
       {keys::kTowerDamagePlus, kAbsent},
       {keys::kDamageCost, kAbsent},
       0.0f,
       kEmptyStore},
      {"damage with the exact price",
       &Upgrades::UpgradeTowersDamage,
       20,
       {},
       true,
       0,
       {keys::kTowerDamagePlus, 5},
       {keys::kDamageCost, 25},
       0.0f,
       {"100%", "105%", "100%", "Level 1", "20", "25", "20", "500"}},
      {"attack speed",
       &Upgrades::UpgradeTowersAttackSpeed,
       45,
       {},
       true,
       25,
       {keys::kDamageCost, kAbsent},
       {keys::kAttackSpeedCost, 25},
       0.05f,
       {"100.5%", "100%", "100%", "Level 1", "25", "20", "20", "500"}},
      {"bonus coins",
       &Upgrades::UpgradeBonusCoins,
       20,
       {},
       true,
       0,
       {keys::kBonusCoins, 5},
       {keys::kBonusCoinsCost, 25},
       0.0f,
       {"100%", "100%", "105%", "Level 1", "20", "20", "25", "500"}},
      {"tower level",
       &Upgrades::UpgradeTowerLevel,
       650,
       {},
       true,
       150,
       {keys::kTowerLevel, 2},
       {keys::kTowerLevelCost, 600},
       0.0f,
       {"100%", "100%", "100%", "Level 2", "20", "20", "20", "600"}},
      {"tower level one crystal short",
       &Upgrades::UpgradeTowerLevel,
       499,
       {},
       false,
       499,
       {keys::kTowerLevel, kAbsent},
       {keys::kTowerLevelCost, kAbsent},
       0.0f,
       kEmptyStore},
      {"effect and price at the top hold there",
       &Upgrades::UpgradeBonusCoins,
       kMax,
       {{keys::kBonusCoins, kMax - 1}, {keys::kBonusCoinsCost, kMax - 1}},
       true,
       1,
       {keys::kBonusCoins, kMax},
       {keys::kBonusCoinsCost, kMax},
       0.0f,
       {"100%", "100%", std::to_string(kMax) + "%", "Level 1", "20", "20", std::to_string(kMax),
        "500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Purchase run([&](platform::PrefsStore& store) {
      store.SetInt(keys::kCrystals, c.crystals);
      for (const StoredInt& stored : c.stored)
        store.SetInt(stored.key, stored.value);
    });
    (run.shop->shop->*c.buy)();
    platform::PrefsStore& store = run.world.Prefs();
    EXPECT_EQ(store.GetInt(keys::kCrystals, kAbsent), c.crystalsAfter);
    EXPECT_EQ(run.board->ui->CrystalText->text, std::to_string(c.crystalsAfter));
    EXPECT_EQ(store.GetInt(c.effect.key, kAbsent), c.effect.value);
    EXPECT_EQ(store.GetInt(c.price.key, kAbsent), c.price.value);
    EXPECT_EQ(store.GetFloat(keys::kTowerReloadTime, 0.0f), c.reload);
    EXPECT_EQ(run.shop->Labels(), c.labels);
    // The order is part of the check: crystals are announced before the upgrade, each once, and a
    // refused purchase announces nothing.
    const std::vector<std::string> announced =
        c.bought ? std::vector<std::string>{"crystals", "upgrade"} : std::vector<std::string>{};
    EXPECT_EQ(run.calls, announced);
  }
}

TEST(Upgrades, PricesRiseStepByStepAndEachUpgradeKeepsItsOwn) {
  // 2000 crystals are more than the 1165 spent below, so no purchase is refused and every count
  // reflects a real one.
  Purchase run([](platform::PrefsStore& store) { store.SetInt(keys::kCrystals, 2000); });
  Upgrades& shop = *run.shop->shop;
  shop.UpgradeTowersDamage();
  shop.UpgradeTowersDamage();
  shop.UpgradeTowersAttackSpeed();
  shop.UpgradeTowerLevel();
  shop.UpgradeTowerLevel();
  // 20 + 25 for damage, 20 for attack speed, 500 + 600 for the tower level.
  EXPECT_EQ(run.world.Prefs().GetInt(keys::kCrystals, 0), 2000 - 45 - 20 - 1100);
  EXPECT_EQ(run.shop->Labels(),
            (Labels{"100.5%", "110%", "100%", "Level 3", "25", "30", "20", "700"}));
  // The price fields must agree with the price labels. Bonus coins were never bought, so that
  // price stays at 20 while the others rise.
  EXPECT_EQ(shop.CostUpgradeTowersDamage, 30);
  EXPECT_EQ(shop.CostUpgradeTowersAttackSpeed, 25);
  EXPECT_EQ(shop.CostUpgradeBonusCoins, 20);
  EXPECT_EQ(shop.CostUpgradeTowerLevel, 700);
  EXPECT_EQ(run.calls.size(), 10u);  // five purchases, two callbacks each
}

TEST_F(Combat, AShopPurchaseReachesAStandingTowerAtOnce) {
  ShopFixture shop(world);
  Tower& tower = combat.MakeTower(TowerAttackType::SingleBullet, 1.0f);
  world.Step();
  const int damage = tower.BulletDamage;
  // Exactly enough for one damage and one attack-speed step at 20 each, which is why the balance
  // ends at 0.
  world.Prefs().SetInt(keys::kCrystals, 40);
  shop.shop->UpgradeTowersDamage();
  // No step runs between the purchase and this check, so the tower must have changed inside the
  // purchase call. Damage is compared with the value read earlier, and attack speed falls from 1.0
  // by 0.05.
  EXPECT_EQ(tower.BulletDamage, damage + 5);
  shop.shop->UpgradeTowersAttackSpeed();
  EXPECT_FLOAT_EQ(tower.AttackSpeed, 0.95f);
  EXPECT_EQ(world.Prefs().GetInt(keys::kCrystals, -1), 0);
}

}  // namespace
}  // namespace kelvarra::test::upgrades_test

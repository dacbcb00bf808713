#include "game/flow/bonus_coins.h"

#include "game/common/keys.h"
#include "game/flow/ui.h"
#include "game/flow/ui_random_force.h"
#include "platform/ui/hud_rect.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/image.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvarra::test {
namespace {

using game::BonusCoins;
using game::UI_RandomForce;
using platform::HudRect;
using platform::SceneObject;
using platform::Vec2;

// A HUD with a game controller, a coin label, and a victory panel offering `offer` coins with
// `coinCount` coin pictures that fly from the offer's amount to the coin label.
class VictoryBonus : public testing::Test {
 protected:
  void Build(int offer, int coinCount, float speed = 2.0f) {
    platform::Scene::CreationBatch batch(world.Scene());
    SceneObject& hud = world.Create("HUD");
    hud.Add<platform::HudRoot>();
    ui = &hud.Add<game::UI>();
    label = Element("CoinLabel", hud, {100, 1800}).Get<HudRect>();
    SceneObject& panel = Element("Victory", hud, {540, 900});
    bonus = &panel.Add<BonusCoins>();
    bonus->_BonusCoins = offer;
    amount = Element("Amount", panel, {540, 1000}).Get<HudRect>();
    for (int i = 0; i < coinCount; ++i) {
      SceneObject& coin = Element("Coin" + std::to_string(i), panel, {0, 0});
      coin.Add<platform::Image>();
      auto& flight = coin.Add<UI_RandomForce>();
      flight.rectTransform = coin.Get<HudRect>();
      flight.SpawnPosition = amount;
      flight.EndPosition = label;
      flight.Speed = speed;
      coin.SetActive(false);
      coins.push_back(&coin);
      bonus->Coins.push_back(&coin);
    }
    changes = ui->OnCoinChanged().Subscribe([this] { ++coinChanges; });
  }

  // An element whose pivot, its centre, lies at `hudPoint` of the 1080 x 1920 HUD.
  SceneObject& Element(std::string name, SceneObject& parent, Vec2 hudPoint) {
    SceneObject& object = world.Create(std::move(name), &parent);
    HudRect& rect = object.Add<HudRect>();
    rect.size = {60, 60};
    rect.SetHudPosition(hudPoint);
    return object;
  }

  int Flying() const {
    int active = 0;
    for (const SceneObject* coin : coins)
      active += coin->ActiveSelf() ? 1 : 0;
    return active;
  }
  Vec2 At(int coin) const { return coins[coin]->Get<HudRect>()->HudPosition(); }
  int Coins() { return world.Prefs().GetInt(game::keys::kCoins, -1); }

  GameWorld world;
  game::UI* ui = nullptr;
  BonusCoins* bonus = nullptr;
  HudRect* label = nullptr;
  HudRect* amount = nullptr;
  std::vector<SceneObject*> coins;
  int coinChanges = 0;
  platform::Subscription changes;
};

TEST_F(VictoryBonus, AnOfferOfNothingPaysNothingButStillRefreshesTheLabel) {
  Build(0, 10);
  world.Step();
  world.Prefs().SetInt(game::keys::kCoins, 30);
  bonus->GetBonusCoins();
  world.Step(30);
  EXPECT_EQ(Coins(), 30);
  EXPECT_EQ(coinChanges, 1);
  EXPECT_EQ(Flying(), 0);
}

TEST_F(VictoryBonus, TakingTheOfferPaysItAndReleasesTheCoinsOneHundredthOfASecondApart) {
  Build(120, 10);
  world.Step();
  world.Prefs().SetInt(game::keys::kCoins, 30);
  bonus->GetBonusCoins();
  EXPECT_EQ(Coins(), 150);
  EXPECT_EQ(coinChanges, 1);
  EXPECT_EQ(Flying(), 1) << "the first coin goes at once";
  // Steps of 5 ms: one more coin every second step, until all ten are out.
  std::vector<int> released;
  for (int step = 0; step < 24; ++step) {
    world.Step(1, 0.005f);
    released.push_back(Flying());
  }
  EXPECT_EQ(released, (std::vector<int>{1, 2, 2, 3, 3, 4,  4,  5,  5,  6,  6,  7,
                                        7, 8, 8, 9, 9, 10, 10, 10, 10, 10, 10, 10}));
}

TEST_F(VictoryBonus, DecliningPaysTheButtonsAmountWithTheCoinsOfTheOffer) {
  Build(120, 10);
  world.Step();
  world.Prefs().SetInt(game::keys::kCoins, 30);
  bonus->NoThanks(50);
  EXPECT_EQ(Coins(), 80);
  EXPECT_EQ(coinChanges, 1);
  world.Step(12);
  EXPECT_EQ(Flying(), 10);
  // Each press pays again.
  bonus->NoThanks(50);
  EXPECT_EQ(Coins(), 130);
}

TEST_F(VictoryBonus, TheOfferReleasesAsManyCoinsAsItIsWorthUpToThePanelsCoins) {
  const struct {
    int offer;
    int flying;
  } cases[] = {{-5, 0}, {3, 3}, {10, 10}, {500, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer);
    coins.clear();
    Build(c.offer, 10, /*speed=*/0.0f);
    world.Step();
    bonus->GetBonusCoins();
    world.Step(30);
    EXPECT_EQ(Flying(), c.flying);
  }
}

TEST_F(VictoryBonus, ACoinSpringsToARandomPointNearbyThenFliesToTheLabelAndGoes) {
  Build(1, 1, /*speed=*/2.0f);
  world.Step();
  bonus->GetBonusCoins();
  const UI_RandomForce& flight = *coins[0]->Get<UI_RandomForce>();
  const Vec2 start = amount->HudPosition();
  // Out in about a third of a second: 3 x 1/60 of the way each frame, twenty frames.
  world.Step(19);
  EXPECT_LT(glm::distance(At(0), start + (flight.RandomPos - start) * 0.95f), 1e-2f);
  EXPECT_GT(glm::distance(flight.RandomPos, start), 1.0f);
  // The twentieth arrives, and the flight home takes its first step from there at once.
  world.Step();
  const Vec2 turn = flight.RandomPos;
  const Vec2 home = label->HudPosition();
  EXPECT_LT(glm::distance(At(0), turn + (home - turn) / 30.0f), 1e-2f);
  // The label moves during the flight: the coin ends on it all the same, and goes.
  world.Step(10);
  label->SetHudPosition({900, 1850});
  world.Step(20);
  EXPECT_LT(glm::distance(At(0), Vec2(900, 1850)), 1e-2f);
  EXPECT_FALSE(coins[0]->ActiveSelf());

  // Shown again by a second press, it stays where its flight ended.
  bonus->GetBonusCoins();
  world.Step(40);
  EXPECT_TRUE(coins[0]->ActiveSelf());
  EXPECT_LT(glm::distance(At(0), Vec2(900, 1850)), 1e-2f);
}

TEST_F(VictoryBonus, ACoinWithoutSpeedStopsAtItsRandomPointAndStaysInSight) {
  Build(1, 1, /*speed=*/0.0f);
  world.Step();
  bonus->GetBonusCoins();
  world.Step(120);
  EXPECT_TRUE(coins[0]->ActiveSelf());
  EXPECT_LT(glm::distance(At(0), coins[0]->Get<UI_RandomForce>()->RandomPos), 1e-3f);
}

TEST_F(VictoryBonus, TheRandomPointLiesWithinMinus300And299OfTheStartOnEachAxis) {
  Build(200, 200, /*speed=*/0.0f);
  world.Step();
  bonus->GetBonusCoins();
  world.Step(201);  // one a frame: each waits 0.01 s, less than a frame
  ASSERT_EQ(Flying(), 200);
  const Vec2 start = amount->HudPosition();
  Vec2 low(1e9f), high(-1e9f);
  for (const SceneObject* coin : coins) {
    const Vec2 offset = coin->Get<UI_RandomForce>()->RandomPos - start;
    EXPECT_EQ(offset, glm::floor(offset)) << "whole HUD units";
    low = glm::min(low, offset);
    high = glm::max(high, offset);
  }
  EXPECT_GE(low.x, -300.0f);
  EXPECT_GE(low.y, -300.0f);
  EXPECT_LE(high.x, 299.0f);
  EXPECT_LE(high.y, 299.0f);
  // The whole range is used.
  EXPECT_LT(low.x, -250.0f);
  EXPECT_LT(low.y, -250.0f);
  EXPECT_GT(high.x, 250.0f);
  EXPECT_GT(high.y, 250.0f);
}

}  // namespace
}  // namespace kelvarra::test

// The cosmetic feedback of hits, kills, shots and coins: on enemies, towers and the wallet of a
// started board, with the numbers made from small code templates.

#include "game/common/keys.h"
#include "game/common/wallet.h"
#include "game/presentation/hit_feedback.h"
#include "game/presentation/muzzle_flash.h"
#include "game/presentation/wallet_pulse.h"
#include "platform/render/flash.h"
#include "platform/ui/hud_pulse.h"
#include "platform/ui/text.h"
#include "tests/game/combat_fixture.h"
#include "tests/game/enemies/enemy_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

using platform::Vec3;

// A floating number: a root with a Text, as the shipped effects are.
platform::CodeTemplate NumberTemplate(const char* name) {
  // The lambda keeps the pointer and not a copy of the text, so `name` must outlive the template,
  // as a string literal does. The object carries that name so that tests can find it, and the "?"
  // shows up in a comparison if nobody fills in the number.
  return platform::CodeTemplate(name,
                                [name](platform::Scene& scene, platform::SceneObject* parent) {
                                  platform::SceneObject& object = scene.CreateObject(name, parent);
                                  object.Add<platform::Text>().text = "?";
                                  return &object;
                                });
}

class HitFeedbackTest : public Enemies {
 protected:
  // An enemy of `health` at the origin with a flash and its feedback, numbers rising from 2.5
  // units above its feet.
  game::Enemy& Fed(int health, bool boss = false) {
    game::Enemy& enemy = Spawn({0, 0, 10}, boss);
    enemy.SetMaxHealth(health);
    // The point is a child of the enemy, so its 2.5 units are measured from the enemy and move
    // along with it.
    platform::SceneObject& point = world.Create("NumberPoint", &enemy.Object());
    point.SetLocalPosition({0, 2.5f, 0});
    auto& feedback = enemy.Object().Add<game::HitFeedback>();
    feedback.enemy = &enemy;
    feedback.flash = &enemy.Object().Add<platform::Flash>();
    feedback.numberPoint = &point;
    feedback.damageNumber = &damage;
    feedback.coinNumber = &coins;
    // The feedback is fully wired before this step starts it; the hits of a test come afterwards.
    world.Step();
    return enemy;
  }
  // The texts of the shown numbers named `name`, in creation order.
  std::vector<std::string> Shown(const char* name) {
    std::vector<std::string> texts;
    for (const platform::Text* text : world.Scene().FindAll<platform::Text>()) {
      // Damage and coin numbers are both plain texts in the same scene, so the object's name is
      // what separates them.
      if (text->Object().Name() == name) texts.push_back(text->text);
    }
    return texts;
  }
  float FlashNow(const game::Enemy& enemy) {
    // Reads the flash at the current game time. Right after a hit no time has passed, so a lit
    // flash reads exactly 1.
    return enemy.Object().Get<platform::Flash>()->Amount(world.engine.GetClock().Time());
  }

  platform::CodeTemplate damage = NumberTemplate("Damage");
  platform::CodeTemplate coins = NumberTemplate("Coins");
};

TEST_F(HitFeedbackTest, AHitFlashesTheEnemyAndFloatsItsDamageAboveIt) {
  game::Enemy& enemy = Fed(100);
  EXPECT_FLOAT_EQ(FlashNow(enemy), 0.0f);
  enemy.TakeDamage(30);
  EXPECT_FLOAT_EQ(FlashNow(enemy), 1.0f);
  // Read without another step, so the number must appear within the TakeDamage call.
  EXPECT_EQ(Shown("Damage"), (std::vector<std::string>{"30"}));
  const platform::SceneObject* number = world.Scene().FindObject("Damage");
  ASSERT_NE(number, nullptr);
  EXPECT_FLOAT_EQ(number->Position().y, 2.5f);
  EXPECT_TRUE(Shown("Coins").empty()) << "no kill, no coins";
}

// Hits in the same quarter second add up on one number; later ones float their own, away from
// the earlier ones.
TEST_F(HitFeedbackTest, QuickHitsGatherOnOneNumberLaterOnesStandApart) {
  game::Enemy& enemy = Fed(100);
  enemy.TakeDamage(5);
  enemy.TakeDamage(7);
  // Five frames stay inside the quarter second, so 5 + 7 + 1 gather as 13. The twenty frames
  // between the later hits go beyond it, and each of those hits gets a number of its own. All hits
  // together take 33 of 100 health, so the enemy survives and no lethal hit disturbs the texts.
  world.Step(5);
  enemy.TakeDamage(1);
  EXPECT_EQ(Shown("Damage"), (std::vector<std::string>{"13"}));
  for (int hit = 0; hit < 4; ++hit) {
    world.Step(20);
    enemy.TakeDamage(5);
  }
  EXPECT_EQ(Shown("Damage"), (std::vector<std::string>{"13", "5", "5", "5", "5"}));
  std::vector<Vec3> at;
  for (const platform::Text* text : world.Scene().FindAll<platform::Text>()) {
    if (text->Object().Name() == "Damage") at.push_back(text->Object().Position());
  }
  ASSERT_EQ(at.size(), 5u);
  // Compares each pair once, ten pairs for five numbers, so a later number may not land on any
  // earlier one and not just on its neighbour.
  for (size_t i = 0; i < at.size(); ++i) {
    for (size_t j = i + 1; j < at.size(); ++j)
      EXPECT_GT(glm::distance(at[i], at[j]), 0.3f) << i << " and " << j;
  }
}

// The lethal hit shows what it took (the health that was left, not the damage dealt) and the
// coins the kill pays, the stored bonus included.
TEST_F(HitFeedbackTest, AKillFloatsTheHealthItTookAndTheCoinsItPays) {
  // Stored before the enemy is spawned, so the bonus is in place for the whole life of the enemy.
  world.Prefs().SetInt(game::keys::kBonusCoins, 5);
  game::Enemy& enemy = Fed(12);
  enemy.TakeDamage(50);
  EXPECT_EQ(Shown("Damage"), (std::vector<std::string>{"12"}));
  EXPECT_EQ(Shown("Coins"), (std::vector<std::string>{"+15"}));
  EXPECT_EQ(enemy.KillReward(), 15);
  EXPECT_EQ(Key(game::keys::kCoins), 15 + 20) << "the wallet got what the number says";
}

TEST_F(HitFeedbackTest, TheBossShowsItsDamageButNoCoins) {
  game::Enemy& boss = Fed(40, true);
  // Takes exactly the health that is left, so this is a lethal hit and the missing coins come from
  // the enemy being a boss, not from its surviving.
  boss.TakeDamage(40);
  EXPECT_EQ(Shown("Damage"), (std::vector<std::string>{"40"}));
  EXPECT_TRUE(Shown("Coins").empty());
}

TEST_F(HitFeedbackTest, ABarFilledAgainShowsNothing) {
  game::Enemy& enemy = Fed(10);
  // Health jumps from 10 to 500 here, and the hit that follows is worth 0. Neither may count as
  // damage, so no "0" floats up and the flash stays dark.
  enemy.SetMaxHealth(500);
  enemy.TakeDamage(0);
  EXPECT_TRUE(Shown("Damage").empty());
  EXPECT_FLOAT_EQ(FlashNow(enemy), 0.0f);
}

TEST_F(Combat, EveryShotLightsTheTowersMuzzleFlash) {
  game::Tower& tower = combat.MakeTower(game::TowerAttackType::SingleBullet, 1.0f);
  platform::SceneObject& muzzle = *tower.BulletSpawnPosition1;
  auto& flash = muzzle.Add<platform::Flash>();
  flash.onlyWhileLit = true;
  auto& muzzleFlash = muzzle.Add<game::MuzzleFlash>();
  muzzleFlash.tower = &tower;
  muzzleFlash.flash = &flash;
  // The huge health keeps the enemy alive under fire, so the tower has a target for the whole run.
  combat.SpawnEnemy({0, 0, 20}, 1000000);
  int lit = 0;
  const platform::Subscription shots = tower.Fire.Subscribe([&] { ++lit; });
  // Both variables are declared ahead of the subscriptions that capture them by reference, so the
  // subscriptions are destroyed first.
  double lastShot = -1.0;
  const platform::Subscription times =
      tower.Fire.Subscribe([&] { lastShot = world.engine.GetClock().Time(); });
  world.Step(130);
  // One shot would not show that the flash is lit anew, so at least two are required before the
  // next check means anything.
  ASSERT_GE(lit, 2);
  // Asked for the moment of the last shot and not for now, when the flash may have faded already.
  // It would not read 1 there if only the first shot had lit it.
  EXPECT_FLOAT_EQ(flash.Amount(lastShot), 1.0f) << "lit at the latest shot";
}

class WalletPulseTest : public Enemies {
 protected:
  // The pulse and its watcher share one object, and the currency decides which balance the watcher
  // follows. Only the pulse is returned, since the swelling is what the tests look at.
  platform::HudPulse& Plate(game::Currency currency) {
    platform::SceneObject& plate = world.Create("Plate");
    auto& pulse = plate.Add<platform::HudPulse>();
    auto& watcher = plate.Add<game::WalletPulse>();
    watcher.pulse = &pulse;
    watcher.currency = currency;
    return pulse;
  }
  bool Swollen(const platform::HudPulse& pulse) {
    // Uses the unscaled clock, unlike the hit flash above, and a plate at rest has a scale of 1.
    return pulse.ScaleAt(world.engine.GetClock().UnscaledTime()) > 1.0f;
  }
};

TEST_F(WalletPulseTest, ABalanceGrowingSwellsItsWalletSpendingDoesNot) {
  platform::HudPulse& coins = Plate(game::Currency::Coins);
  platform::HudPulse& crystals = Plate(game::Currency::Crystals);
  // Starts both watchers. The check after it makes sure that the balance present at the start is
  // not taken for growth.
  world.Step();
  EXPECT_FALSE(Swollen(coins));
  game::Wallet::Coins(coins).Add(10);
  EXPECT_TRUE(Swollen(coins));
  EXPECT_FALSE(Swollen(crystals)) << "coins are not crystals";
  // Sixty frames let the first swell run out. The assert that follows is needed because a plate
  // still swollen from the gain would make the spending check meaningless.
  world.Step(60);
  ASSERT_FALSE(Swollen(coins));
  // The 10 coins added before cover this, so the purchase succeeds and the balance really falls.
  ASSERT_TRUE(game::Wallet::Coins(coins).TrySpend(5));
  EXPECT_FALSE(Swollen(coins));
  game::Wallet::Crystals(crystals).Add(3);
  EXPECT_TRUE(Swollen(crystals));
  EXPECT_FALSE(Swollen(coins));
}

}  // namespace
}  // namespace kelvarra::test

#pragma once
// The shop built in code over the board fixture, with its eight labels.

#include "game/meta/upgrades.h"
#include "platform/ui/text.h"
#include "tests/game/board_fixture.h"

#include <string>
#include <vector>

namespace kelvarra::test {

struct ShopFixture {
  // Build before the world's first step; `shown` false puts the shop on a hidden panel.
  explicit ShopFixture(GameWorld& world, bool shown = true) {
    platform::Scene::CreationBatch batch(world.Scene());
    panel = &world.Create("Shop");
    panel->SetActive(shown);
    shop = &panel->Add<game::Upgrades>();
    const auto label = [&](const char* name) {
      return &world.Create(name, panel).Add<platform::Text>();
    };
    shop->TextUpgradeAttackSpeed = label("AttackSpeed");
    shop->TextUpgradeTowersDamage = label("Damage");
    shop->TextUpgradeBonusCoins = label("BonusCoins");
    shop->TextUpgradeTowerLevel = label("TowerLevel");
    shop->TextCostUpgradeAttackSpeed = label("AttackSpeedCost");
    shop->TextCostUpgradeTowersDamage = label("DamageCost");
    shop->TextCostUpgradeBonusCoins = label("BonusCoinsCost");
    shop->TextCostUpgradeTowerLevel = label("TowerLevelCost");
  }

  // The effect labels (attack speed, damage, bonus coins, tower level), then the four prices.
  std::vector<std::string> Labels() const {
    std::vector<std::string> texts;
    for (const auto* label : {&shop->TextUpgradeAttackSpeed, &shop->TextUpgradeTowersDamage,
                              &shop->TextUpgradeBonusCoins, &shop->TextUpgradeTowerLevel,
                              &shop->TextCostUpgradeAttackSpeed, &shop->TextCostUpgradeTowersDamage,
                              &shop->TextCostUpgradeBonusCoins, &shop->TextCostUpgradeTowerLevel}) {
      texts.push_back((*label)->text);
    }
    return texts;
  }

  platform::SceneObject* panel = nullptr;
  game::Upgrades* shop = nullptr;
};

}  // namespace kelvarra::test

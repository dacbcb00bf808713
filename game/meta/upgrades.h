#pragma once
// Upgrades: the upgrade shop on its panel. Four buy buttons, each buying one step of a permanent
// upgrade with crystals; every effect and price lives in the progress store, where the towers,
// the tower manager and the enemies read them.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace game {

class Upgrades : public platform::Behaviour {
 public:
  // The current price of each upgrade, as a bare number.
  platform::Ref<platform::Text> TextCostUpgradeAttackSpeed;
  platform::Ref<platform::Text> TextCostUpgradeTowersDamage;
  platform::Ref<platform::Text> TextCostUpgradeBonusCoins;
  platform::Ref<platform::Text> TextCostUpgradeTowerLevel;
  // The current effect of each upgrade ("100.5%", "Level 2").
  platform::Ref<platform::Text> TextUpgradeAttackSpeed;
  platform::Ref<platform::Text> TextUpgradeTowersDamage;
  platform::Ref<platform::Text> TextUpgradeBonusCoins;
  platform::Ref<platform::Text> TextUpgradeTowerLevel;
  // The prices in crystals, reloaded from the store at every refresh; a purchase charges these.
  int CostUpgradeTowersAttackSpeed = 20;
  int CostUpgradeTowersDamage = 20;
  int CostUpgradeBonusCoins = 20;
  int CostUpgradeTowerLevel = 500;

  void OnStart() override;

  // The four buy buttons.
  void UpgradeTowersDamage();
  void UpgradeTowersAttackSpeed();
  void UpgradeBonusCoins();
  void UpgradeTowerLevel();

 private:
  // Pays `value` crystals when the balance allows it.
  bool CanUpgrade(int value);
  // The eight labels and the four cached prices, from the store.
  void UpdateUpgradesText();
  // The price after the one just paid: the stored price plus `step`, into the cache and the store.
  int RaisePrice(const char* key, int defaultPrice, int step);
  // The end of every purchase: the display, then the towers.
  void FinishPurchase();
};

}  // namespace game

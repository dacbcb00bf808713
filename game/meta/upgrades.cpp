/*
 * Sells four permanent upgrades for crystals and shows the effect and price of each. The buy
 * methods share one path: CanUpgrade takes the cached price, the effect is raised in the progress
 * store, RaisePrice stores the next price, and FinishPurchase redraws the labels and announces the
 * upgrade on the level. The store is the authority; the Cost fields are copies that are reloaded
 * at start and after a purchase. The fallbacks for absent keys stand both in the buy methods and
 * in UpdateUpgradesText, so they must change together.
 */
#include "game/meta/upgrades.h"

#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "game/common/progress.h"
#include "game/common/wallet.h"
#include "platform/content/type_registrar.h"
#include "platform/core/math.h"

#include <cstdio>
#include <string>

namespace game {

namespace {

void SetLabel(const platform::Ref<platform::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// General number format: up to seven significant digits, no trailing zeros (100, 100.5, 101).
std::string GeneralNumber(float value) {
  // Seven significant digits with sign, point and exponent stay well under 32 characters.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

}  // namespace

void Upgrades::OnStart() {
  UpdateUpgradesText();
}

// Takes the crystals as well as testing for them: after true the caller has paid and must deliver
// the upgrade, after false it must change nothing.
bool Upgrades::CanUpgrade(int value) {
  return Wallet::Crystals(*this).TrySpend(value);
}

// Works from the stored price, with `defaultPrice` standing in for an absent key: the first damage
// upgrade costs 20 and stores 20 + 5 = 25. The saturating sum keeps a huge price from wrapping
// round to a negative one.
int Upgrades::RaisePrice(const char* key, int defaultPrice, int step) {
  platform::PrefsStore& progress = Progress(*this);
  const int price = platform::SaturatingAdd(progress.GetInt(key, defaultPrice), step);
  progress.SetInt(key, price);
  return price;
}

// Call this after the effect and the new price are stored, since the refresh reads both back from
// the store.
void Upgrades::FinishPurchase() {
  UpdateUpgradesText();
  LevelEvents::Of(*this).AnnounceUpgrade();
}

void Upgrades::UpgradeTowersDamage() {
  if (!CanUpgrade(CostUpgradeTowersDamage)) return;
  Progress(*this).AddInt(keys::kTowerDamagePlus, 5, 0);
  CostUpgradeTowersDamage = RaisePrice(keys::kDamageCost, 20, 5);
  FinishPurchase();
}

void Upgrades::UpgradeTowersAttackSpeed() {
  if (!CanUpgrade(CostUpgradeTowersAttackSpeed)) return;
  platform::PrefsStore& progress = Progress(*this);
  progress.SetFloat(keys::kTowerReloadTime,
                    progress.GetFloat(keys::kTowerReloadTime, 0.0f) + 0.05f);
  CostUpgradeTowersAttackSpeed = RaisePrice(keys::kAttackSpeedCost, 20, 5);
  FinishPurchase();
}

void Upgrades::UpgradeBonusCoins() {
  if (!CanUpgrade(CostUpgradeBonusCoins)) return;
  Progress(*this).AddInt(keys::kBonusCoins, 5, 0);
  CostUpgradeBonusCoins = RaisePrice(keys::kBonusCoinsCost, 20, 5);
  FinishPurchase();
}

void Upgrades::UpgradeTowerLevel() {
  if (!CanUpgrade(CostUpgradeTowerLevel)) return;
  // A level never stored counts as 1, as it does on the label, so the first purchase leads to
  // "Level 2".
  Progress(*this).AddInt(keys::kTowerLevel, 1, 1);
  CostUpgradeTowerLevel = RaisePrice(keys::kTowerLevelCost, 500, 100);
  FinishPurchase();
}

void Upgrades::UpdateUpgradesText() {
  const platform::PrefsStore& progress = Progress(*this);
  // One purchase adds 0.05 to the stored value, which shows as 100 + 10 * 0.05 = 100.5, hence a
  // float and GeneralNumber here while the integer upgrades move in steps of 5.
  const float reloadPercent = 100.0f + 10.0f * progress.GetFloat(keys::kTowerReloadTime, 0.0f);
  SetLabel(TextUpgradeAttackSpeed, GeneralNumber(reloadPercent) + "%");
  const auto percent = [&](const char* key) {
    return std::to_string(platform::SaturatingAdd(100, progress.GetInt(key, 0))) + "%";
  };
  SetLabel(TextUpgradeTowersDamage, percent(keys::kTowerDamagePlus));
  SetLabel(TextUpgradeBonusCoins, percent(keys::kBonusCoins));
  SetLabel(TextUpgradeTowerLevel, "Level " + std::to_string(progress.GetInt(keys::kTowerLevel, 1)));

  // Replaces the cached prices, designer values included, so the next purchase charges exactly
  // what the labels below show.
  CostUpgradeTowersAttackSpeed = progress.GetInt(keys::kAttackSpeedCost, 20);
  CostUpgradeTowersDamage = progress.GetInt(keys::kDamageCost, 20);
  CostUpgradeBonusCoins = progress.GetInt(keys::kBonusCoinsCost, 20);
  CostUpgradeTowerLevel = progress.GetInt(keys::kTowerLevelCost, 500);
  SetLabel(TextCostUpgradeAttackSpeed, std::to_string(CostUpgradeTowersAttackSpeed));
  SetLabel(TextCostUpgradeTowersDamage, std::to_string(CostUpgradeTowersDamage));
  SetLabel(TextCostUpgradeBonusCoins, std::to_string(CostUpgradeBonusCoins));
  SetLabel(TextCostUpgradeTowerLevel, std::to_string(CostUpgradeTowerLevel));
}

KELVARRA_REGISTER_TYPE(Upgrades) {
  t.Field("TextCostUpgradeAttackSpeed", &Upgrades::TextCostUpgradeAttackSpeed);
  t.Field("TextCostUpgradeTowersDamage", &Upgrades::TextCostUpgradeTowersDamage);
  t.Field("TextCostUpgradeBonusCoins", &Upgrades::TextCostUpgradeBonusCoins);
  t.Field("TextCostUpgradeTowerLevel", &Upgrades::TextCostUpgradeTowerLevel);
  t.Field("TextUpgradeAttackSpeed", &Upgrades::TextUpgradeAttackSpeed);
  t.Field("TextUpgradeTowersDamage", &Upgrades::TextUpgradeTowersDamage);
  t.Field("TextUpgradeBonusCoins", &Upgrades::TextUpgradeBonusCoins);
  t.Field("TextUpgradeTowerLevel", &Upgrades::TextUpgradeTowerLevel);
  t.Field("CostUpgradeTowersAttackSpeed", &Upgrades::CostUpgradeTowersAttackSpeed);
  t.Field("CostUpgradeTowersDamage", &Upgrades::CostUpgradeTowersDamage);
  t.Field("CostUpgradeBonusCoins", &Upgrades::CostUpgradeBonusCoins);
  t.Field("CostUpgradeTowerLevel", &Upgrades::CostUpgradeTowerLevel);
  t.Operation("UpgradeTowersDamage", &Upgrades::UpgradeTowersDamage);
  t.Operation("UpgradeTowersAttackSpeed", &Upgrades::UpgradeTowersAttackSpeed);
  t.Operation("UpgradeBonusCoins", &Upgrades::UpgradeBonusCoins);
  t.Operation("UpgradeTowerLevel", &Upgrades::UpgradeTowerLevel);
}

}  // namespace game

#include "game/board/tower_manager.h"

#include "game/board/platform.h"
#include "game/board/save_system.h"
#include "game/board/tower.h"
#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "game/common/progress.h"
#include "game/common/wallet.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/services/haptics.h"

#include <algorithm>

namespace game {

bool TowerManager::IsFree(const platform::SceneObject& position) {
  return position.ChildCount() == 1;
}

void TowerManager::OnCreate() {
  BonusPosition.clear();
  for (int i = 0; i < static_cast<int>(TowerPositions.size()); ++i)
    BonusPosition.push_back(i);
}

// A stored price replaces the field's value; 20 applies when none is stored.
void TowerManager::OnStart() {
  TowerSapawnCost = Progress(*this).GetInt(keys::kTowerSpawnCost, 20);
}

void TowerManager::SpawnTower() {
  platform::PrefsStore& progress = Progress(*this);
  Wallet coins = Wallet::Coins(*this);
  if (coins.Balance() <= 0) {
    coins.Reset(0);
    return;
  }
  if (!coins.CanSpend(TowerSapawnCost)) return;

  EmptyPositions.clear();
  for (const auto& position : TowerPositions) {
    if (position && IsFree(*position)) EmptyPositions.push_back(position);
  }
  if (EmptyPositions.empty() || TowerTemplates.empty()) return;

  // The upper bound is exclusive: the last free position is never drawn, and only the first 16
  // can be.
  const int free = static_cast<int>(EmptyPositions.size());
  const int bound = platform::Clamp(free - 1, 0, 16);
  const int chosen = bound == 0 ? 0 : GetEngine().GetRandom().Range(0, bound);
  platform::SceneObject& position = *EmptyPositions[chosen];

  const int levels = static_cast<int>(TowerTemplates.size());
  const int level = platform::Clamp(
      platform::SaturatingSub(progress.GetInt(keys::kTowerLevel, 1), 1), 0, levels - 1);
  const platform::ObjectTemplate* tower = TowerTemplates[level];
  if (!tower) return;  // nothing to place: nothing is charged
  GetScene().Instantiate(*tower, position.Position(), position.Rotation(), &position);
  EmptyPositions.erase(EmptyPositions.begin() + chosen);
  GetEngine().Service<platform::Haptics>().LightImpact();
  // The board with the new tower is in its file now; the coins leave the store at the frame's
  // end, after it, so a process killed in between keeps the tower and never loses the price.
  if (SaveSystem::instance) SaveSystem::instance->SaveData();

  // The balance was found sufficient above, and placing a tower changes no wallet.
  coins.TrySpend(TowerSapawnCost);
  LevelEvents& events = LevelEvents::Of(*this);
  events.ReportTask(TaskType::TowerBuy);

  TowerSapawnCost = platform::SaturatingAdd(TowerSapawnCost, 1);
  events.AnnounceTowerCost(TowerSapawnCost);
}

void TowerManager::SelectSimilarTowers(Tower& tower) {
  const int level = tower.TowerLevel;
  const auto towers = Towers;  // a highlight handler may change the register
  for (const auto& entry : towers) {
    if (entry && entry->TowerLevel == level) entry->OnSelect.Invoke();
  }
}

void TowerManager::DeselectAll() {
  const auto towers = Towers;
  for (const auto& entry : towers) {
    if (entry) entry->OnDeselect.Invoke();
  }
}

bool TowerManager::CanUpgrade(Tower& tower) {
  for (const auto& entry : Towers) {
    if (Tower* partner = entry.Get(); partner && tower.Merge(*partner)) return true;
  }
  return false;
}

int TowerManager::LevelMadeBy(const platform::ObjectTemplate* tower) const {
  const auto found = std::find(TowerTemplates.begin(), TowerTemplates.end(), tower);
  if (!tower || found == TowerTemplates.end()) return 0;
  return static_cast<int>(found - TowerTemplates.begin()) + 1;
}

// With 5 positions three candidates are removed, with a frame's wait after the first and the
// second, and the remaining two are marked. The list then holds two entries, so a second run
// returns at once.
platform::Routine TowerManager::ChangeBonusPlace() {
  // Two survivors are needed; with fewer than three candidates there is nothing to choose.
  if (BonusPosition.size() < 3) co_return;
  for (;;) {
    const int drawn = GetEngine().GetRandom().Range(0, static_cast<int>(BonusPosition.size()));
    BonusPosition.erase(BonusPosition.begin() + drawn);
    if (BonusPosition.size() <= 2) break;
    co_await platform::NextFrame();
  }
  SpawnBonus(BonusPosition[0]);
  SpawnBonus(BonusPosition[1]);
}

void TowerManager::SpawnBonus(int PlaceIndex) {
  if (PlaceIndex < 0 || PlaceIndex >= static_cast<int>(TowerPositions.size())) return;
  const auto& position = TowerPositions[PlaceIndex];
  if (!position) return;
  if (Platform* platform = position->Get<Platform>()) platform->TakeBonus(2);
}

KELVARRA_REGISTER_TYPE(TowerManager) {
  t.Field("TowerSapawnCost", &TowerManager::TowerSapawnCost);
  t.Field("TowerPositions", &TowerManager::TowerPositions);
  t.Field("EmptyPositions", &TowerManager::EmptyPositions);
  t.Field("Towers", &TowerManager::Towers);
  t.Field("TowerTemplates", &TowerManager::TowerTemplates);
  t.Field("TowerIndexToSpawn", &TowerManager::TowerIndexToSpawn);
  t.Field("BonusPosition", &TowerManager::BonusPosition);
  // Reports the first null template by its index; an empty list passes, and SpawnTower then sells
  // nothing.
  t.Check([](const TowerManager& manager) -> std::optional<std::string> {
    for (size_t i = 0; i < manager.TowerTemplates.size(); ++i) {
      if (!manager.TowerTemplates[i])
        return "TowerTemplates[" + std::to_string(i) + "]: no template named";
    }
    return std::nullopt;
  });
  t.Operation("SpawnTower", &TowerManager::SpawnTower);
  t.Operation("DeselectAll", &TowerManager::DeselectAll);
}

}  // namespace game

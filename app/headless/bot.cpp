#include "app/headless/bot.h"

#include "app/runtime/session_recorder.h"
#include "game/board/tower.h"
#include "game/board/tower_manager.h"
#include "game/common/keys.h"
#include "game/enemies/enemy_spawner.h"
#include "game/flow/ui.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/button.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

namespace app {

namespace {
// Seconds of game time the bot looks at an end panel before pressing its button.
constexpr double kPanelPause = 1.0;

// The first shown, interactable button on or under `panel`, depth first: on the victory panel
// the bonus offer's take button, and once that has hidden the offer the button that goes on.
platform::SceneObject* ButtonUnder(platform::SceneObject& panel) {
  if (!panel.ActiveInHierarchy()) return nullptr;
  const platform::Button* button = panel.Get<platform::Button>();
  if (button && button->interactable) return &panel;
  for (platform::SceneObject* child : panel.Children()) {
    if (platform::SceneObject* found = ButtonUnder(*child)) return found;
  }
  return nullptr;
}
}  // namespace

Bot::Bot(platform::Engine& engine, int levels, const std::optional<std::string>& report)
    : engine_(engine), levels_(levels) {
  if (report) {
    reportWanted_ = true;
    report_.open(*report, std::ios::out | std::ios::trunc);
    if (!report_) platform::log::Error("{}: cannot write the bot report", *report);
  }
}

void Bot::StartLevel() {
  platform::Scene& scene = engine_.ActiveScene();
  scene_ = &scene;
  const auto& prefs = engine_.Service<platform::PrefsStore>();
  level_ = prefs.GetInt(game::keys::kLevel, 1);
  startTime_ = engine_.GetClock().Time();
  ended_ = false;
  // Read after the spawner's start, which adds the saved board's strength to the health.
  const game::EnemySpawner* spawner = scene.Find<game::EnemySpawner>();
  boardStrength_ = spawner ? spawner->AllTowerDamage : 0;
  enemyHealth_ = spawner ? spawner->EnemyHeath : 0;
  BeginLevel();
}

bool Bot::WatchWallets() {
  const auto& prefs = engine_.Service<platform::PrefsStore>();
  // The change since the last frame: above 0 earned, below 0 spent.
  const auto watch = [](Flow& flow, std::optional<int>& last, int now) {
    const int64_t change = last ? int64_t{now} - *last : 0;
    (change > 0 ? flow.earned : flow.spent) += std::abs(change);
    last = now;
    return change;
  };
  const bool coinsSpent = watch(coins_, lastCoins_, prefs.GetInt(game::keys::kCoins, 0)) < 0;
  const bool crystalsEarned =
      watch(crystals_, lastCrystals_, prefs.GetInt(game::keys::kCrystals, 0)) > 0;
  return coinsSpent || crystalsEarned;
}

void Bot::AfterFrame() {
  if (Done()) return;
  game::UI* ui = game::UI::instance.Get();
  if (!ui) return;
  if (scene_ != &engine_.ActiveScene()) {
    // A scene loaded at the end of the frame just run starts in the next one; the level is seen
    // once its controller has started.
    if (!ui->Started()) return;
    StartLevel();
  }
  if (WatchWallets() && pauseSeconds_ > 0.0) {
    engine_.AppPause(true);
    std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds_));
    engine_.AppPause(false);
  }
  const double now = engine_.GetClock().Time();

  if (!ended_ && (ui->isVictory || ui->isFail)) {
    ended_ = true;
    endTime_ = now;
    Report(ui->isVictory);
    ++levelEnds_;
    return;
  }
  if (ended_) {
    AfterEnd();
    if (Done() || now - endTime_ < kPanelPause) return;
    const auto& panel = ui->isVictory ? ui->VictoryCanvas : ui->FailCanvas;
    if (panel && panel->ActiveInHierarchy()) {
      if (platform::SceneObject* button = ButtonUnder(*panel)) {
        PressButtonRecorded(engine_, *button);
      }
    }
    return;
  }
  Play(*ui);
}

bool Bot::BuyIfAffordable(game::UI& ui) {
  const auto& prefs = engine_.Service<platform::PrefsStore>();
  const game::TowerManager* manager = engine_.ActiveScene().Find<game::TowerManager>();
  if (!manager || !ui.BuyTowerButton ||
      prefs.GetInt(game::keys::kCoins, 0) < manager->TowerSapawnCost) {
    return false;
  }
  const bool anyFree = std::any_of(
      manager->TowerPositions.begin(), manager->TowerPositions.end(),
      [](const auto& position) { return position && game::TowerManager::IsFree(*position); });
  return anyFree && PressButtonRecorded(engine_, *ui.BuyTowerButton);
}

void Bot::Report(bool won) {
  if (!report_.is_open()) return;
  const auto& prefs = engine_.Service<platform::PrefsStore>();
  std::map<int, int> towers;
  for (const game::Tower* tower : engine_.ActiveScene().FindAll<game::Tower>()) {
    ++towers[tower->TowerLevel];
  }
  platform::Json line = platform::Json::object();
  line["level"] = level_;
  line["result"] = won ? "won" : "lost";
  // Read at the level's end: a reloaded scene is seen before its spawner's start has read
  // "BossLevel".
  const game::EnemySpawner* spawner = engine_.ActiveScene().Find<game::EnemySpawner>();
  line["boss"] = spawner && spawner->BossLevel;
  line["seconds"] = engine_.GetClock().Time() - startTime_;
  line["coins"] = prefs.GetInt(game::keys::kCoins, 0);
  line["coinsEarned"] = coins_.earned;
  line["coinsSpent"] = coins_.spent;
  line["crystals"] = prefs.GetInt(game::keys::kCrystals, 0);
  line["crystalsEarned"] = crystals_.earned;
  line["crystalsSpent"] = crystals_.spent;
  coins_ = {};
  crystals_ = {};
  line["EnemyHeath"] = prefs.GetInt(game::keys::kEnemyHeath, 0);
  line["enemyHealth"] = enemyHealth_;
  line["boardStrength"] = boardStrength_;
  platform::Json byLevel = platform::Json::object();
  for (const auto& [level, count] : towers)
    byLevel[std::to_string(level)] = count;
  line["towers"] = std::move(byLevel);
  AddToReport(line);
  report_ << line.dump() << "\n";
  report_.flush();
}

}  // namespace app

#pragma once
// The shop and the task list built in code over the board fixture: the shop's eight labels, and
// task rows with every widget, the claim control hidden as a panel starts.

#include "game/meta/task.h"
#include "game/meta/tasks.h"
#include "game/meta/upgrades.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/game/board_fixture.h"

#include <ostream>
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

// What a row shows.
struct RowView {
  game::TaskType type;
  std::string text;
  std::string progress;  // "2/5"
  std::string reward;
  bool claimShown;
  float sliderValue;
  float sliderMax;

  bool operator==(const RowView&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RowView& row) {
  return out << "{" << static_cast<int>(row.type) << " \"" << row.text << "\" " << row.progress
             << " reward " << row.reward << (row.claimShown ? " claim" : "") << " slider "
             << row.sliderValue << "/" << row.sliderMax << "}";
}

struct TaskListFixture {
  // `designerTypes` gives the number of rows and the type each is built with. Build before the
  // world's first step.
  TaskListFixture(GameWorld& world, game::Tasks& list,
                  const std::vector<game::TaskType>& designerTypes)
      : list(&list) {
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& panel = world.Create("TaskPanel");
    for (size_t i = 0; i < designerTypes.size(); ++i) {
      platform::SceneObject& object = world.Create("Row" + std::to_string(i), &panel);
      game::Task& row = object.Add<game::Task>();
      row.taskType = designerTypes[i];
      row.TaskText = &world.Create("Text", &object).Add<platform::Text>();
      row.ProgresText = &world.Create("Progress", &object).Add<platform::Text>();
      row.ProgressSlider = &world.Create("Slider", &object).Add<platform::Slider>();
      row.RewardValueText = &world.Create("Reward", &object).Add<platform::Text>();
      row.ClaimReward = &world.Create("Claim", &object);
      row.ClaimReward->SetActive(false);
      doneCalls.push_back(0);
      done.push_back(row.OnDoneTask.AddListener([this, i] { ++doneCalls[i]; }));
      rows.push_back(&row);
      list.tasks.push_back(&row);
    }
  }

  RowView View(size_t i) const {
    const game::Task& row = *rows[i];
    return {row.taskType,
            row.TaskText->text,
            row.ProgresText->text,
            row.RewardValueText->text,
            row.ClaimShown(),
            row.ProgressSlider->Value(),
            row.ProgressSlider->MaxValue()};
  }
  std::vector<RowView> Views() const {
    std::vector<RowView> views;
    for (size_t i = 0; i < rows.size(); ++i)
      views.push_back(View(i));
    return views;
  }

  game::Tasks* list;
  std::vector<game::Task*> rows;
  std::vector<int> doneCalls;
  std::vector<platform::Subscription> done;
};

}  // namespace kelvarra::test

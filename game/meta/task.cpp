/*
 * A row counts in AddProgress until the target is reached, when the count returns to 0 and the
 * claim control appears. Counting does not wait for the claim, so the row can already move towards
 * its target again while a reward is pending. ClaimTaskReward pays, raises the values and has the
 * whole list saved. Later changes of the count go through SetProgres, which keeps slider and text
 * in step, while OnLoaded shows values already in the fields.
 */
#include "game/meta/task.h"

#include "game/common/wallet.h"
#include "game/meta/tasks.h"
#include "platform/content/type_registrar.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <string>

namespace game {

namespace {

// The row text of a type; empty for a value outside the four.
const char* RowText(TaskType type) {
  // Has no default, so a compiler can warn when a new type lacks a text. The empty string after
  // the switch also marks an unknown type for GetProgress.
  switch (type) {
    case TaskType::KillEnemy:
      return "Kill Enemy";
    case TaskType::UpgradeTower:
      return "Upgrade Tower";
    case TaskType::TowerBuy:
      return "Buy Tower";
    case TaskType::CompleteLevel:
      return "Complete Level";
  }
  return "";
}

}  // namespace

void Task::OnLoaded() {
  if (ProgressSlider) {
    ProgressSlider->SetMaxValue(static_cast<float>(ValueToDoneTask));
    ProgressSlider->SetValue(static_cast<float>(Progres));
  }
  SetText();
}

void Task::SetText() {
  if (TaskText) TaskText->text = RowText(taskType);
  if (RewardValueText) RewardValueText->text = std::to_string(RewardValue);
  ShowProgress();
}

void Task::ShowProgress() {
  if (ProgresText) {
    ProgresText->text = std::to_string(Progres) + "/" + std::to_string(ValueToDoneTask);
  }
}

int Task::GetProgress() const {
  return RowText(taskType)[0] != '\0' ? Progres : 0;
}

int Task::SetProgres(int value) {
  Progres = value;
  if (ProgressSlider) ProgressSlider->SetValue(static_cast<float>(value));
  ShowProgress();
  return Progres;
}

int Task::AddProgress(int value) {
  // Saturating, because a sum that wrapped to a negative number would miss the target. With 3 of 5
  // done, adding 4 gives 7: the row is done, the surplus 2 is dropped and 5 is returned.
  const int progress = platform::SaturatingAdd(Progres, value);
  if (progress < ValueToDoneTask) return SetProgres(progress);
  // Goes before DoneTask, so listeners of OnDoneTask find the progress already back at 0.
  SetProgres(0);
  DoneTask();
  return ValueToDoneTask;
}

void Task::DoneTask() {
  if (ClaimReward) ClaimReward->SetActive(true);
  OnDoneTask.Invoke();
}

void Task::ClaimTaskReward() {
  if (ClaimReward) ClaimReward->SetActive(false);
  // Pays the reward as it stands before the raise. A KillEnemy row with target 5 and reward 10
  // pays 10 and then asks for 7 at a reward of 12; an UpgradeTower row would ask for 6.
  Wallet::Crystals(*this).Add(RewardValue);
  int raise = 0;
  switch (taskType) {
    case TaskType::KillEnemy:
    case TaskType::TowerBuy:
      raise = 2;
      break;
    case TaskType::UpgradeTower:
      raise = 1;
      break;
    // Keeps raise at 0, so target and reward both stay as they are for this type.
    case TaskType::CompleteLevel:
      break;
  }
  if (raise > 0) {
    ValueToDoneTask = platform::SaturatingAdd(ValueToDoneTask, raise);
    RewardValue = platform::SaturatingAdd(RewardValue, 2);
    // The slider holds its own copy of the maximum, which would otherwise still show the old
    // target.
    if (ProgressSlider) ProgressSlider->SetMaxValue(static_cast<float>(ValueToDoneTask));
  }
  SetText();
  // The claim is in the task file now, and the crystals reach the store at the frame's end,
  // after it: a process killed in between can never offer the paid claim again.
  if (Tasks* list = GetScene().Find<Tasks>(true)) list->SaveTasksDATA();
}

// A row without a claim control reports false, even if its target has been reached.
bool Task::ClaimShown() const {
  return ClaimReward && ClaimReward->ActiveSelf();
}

KELVARRA_REGISTER_TYPE(Task) {
  t.Field("taskType", &Task::taskType);
  t.Field("TaskText", &Task::TaskText);
  t.Field("ProgresText", &Task::ProgresText);
  t.Field("ProgressSlider", &Task::ProgressSlider);
  t.Field("Progres", &Task::Progres);
  t.Field("ValueToDoneTask", &Task::ValueToDoneTask);
  t.Field("ClaimReward", &Task::ClaimReward);
  t.Field("RewardValue", &Task::RewardValue);
  t.Field("RewardValueText", &Task::RewardValueText);
  t.Field("OnDoneTask", &Task::OnDoneTask);
  t.Operation("ClaimTaskReward", &Task::ClaimTaskReward);
}

}  // namespace game

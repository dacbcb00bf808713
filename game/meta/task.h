#pragma once
// Task: one row of the task list. It counts one kind of event towards a target; reaching it shows
// the claim control, and a claim pays the reward in crystals and raises target and reward.

#include "game/common/task_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal_list.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

class Task : public platform::Behaviour {
 public:
  TaskType taskType = TaskType::KillEnemy;
  platform::Ref<platform::Text> TaskText;
  // Progress and target, "2/5".
  platform::Ref<platform::Text> ProgresText;
  // Maximum the target, value the progress.
  platform::Ref<platform::Slider> ProgressSlider;
  int Progres = 0;
  // The target.
  int ValueToDoneTask = 1;
  // The claim control (a panel holding the claim button); shown while a reward waits.
  platform::Ref<platform::SceneObject> ClaimReward;
  // Crystals paid by the next claim.
  int RewardValue = 10;
  platform::Ref<platform::Text> RewardValueText;
  // Invoked each time the row reaches its target.
  platform::SignalList OnDoneTask;

  // Shows the row's values: the slider's range and value and the three texts.
  void OnLoaded();
  // The row text of its type, the reward and the progress.
  void SetText();
  // The progress of a row of a known type; 0 for any other.
  int GetProgress() const;
  // Sets the progress and shows it; returns it.
  int SetProgres(int value);
  // Counts `value` on; at the target the progress goes back to 0 (the surplus is dropped) and
  // the row is done. Returns the progress, or the target when it was reached.
  int AddProgress(int value);
  // Shows the claim control and invokes OnDoneTask.
  void DoneTask();
  // Bound to the claim button: pays the reward, raises target and reward by the row's type, and
  // writes the scene's task list (its Tasks) to its file.
  void ClaimTaskReward();
  // Whether the claim control is shown (its own active flag).
  bool ClaimShown() const;

 private:
  void ShowProgress();
};

}  // namespace game

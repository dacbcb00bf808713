#pragma once
// UI: the game controller of a scene, reached through its static `instance`. Runs the HUD (wallet
// and price labels, the settings buttons), starts the level, pauses and resumes time, reloads the
// scene, switches the two settings and ends the level in victory or failure. It stands above the
// parts it drives: they raise the level's events (LevelEvents) and it listens, so none of them
// includes this header.

#include "game/common/level_events.h"
#include "game/common/start_order.h"
#include "game/meta/tasks.h"
#include "platform/core/behaviour.h"
#include "platform/core/callback.h"
#include "platform/core/ref.h"
#include "platform/core/signal_list.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace game {

class UI : public platform::Behaviour {
 public:
  // The controller of the current scene; set when the controller is created.
  static platform::Ref<UI> instance;

  int Crystals = 0;  // not used: the crystal wallet is the key "Crystals"
  platform::Ref<platform::SceneObject> StartCanvas;
  platform::Ref<platform::SceneObject> VictoryCanvas;
  platform::Ref<platform::SceneObject> FailCanvas;
  platform::Ref<platform::SceneObject> BuyTowerButton;
  platform::Ref<platform::SceneObject> TasksList;
  platform::Ref<platform::Text> CoinText;
  platform::Ref<platform::Text> CrystalText;
  platform::Ref<platform::Text> TowerSapawnCostText;
  platform::Ref<platform::Image> SoundButtonImage;
  platform::Ref<platform::Image> VibrationButtonImage;
  const platform::Sprite* SoundOffSprite = nullptr;
  const platform::Sprite* SoundOnSprite = nullptr;
  const platform::Sprite* VibrationOffSprite = nullptr;
  const platform::Sprite* VibrationOnSprite = nullptr;
  bool SoundState = true;
  bool VibrationState = true;
  platform::Ref<Tasks> tasks;
  // The level's events of this controller's scene, to listen to.
  platform::Listenable<> OnStartGame() { return Events().OnStartGame(); }
  platform::Listenable<> OnCoinChanged() { return Events().OnCoinChanged(); }
  platform::Listenable<int> ChangeTowerCost() { return Events().ChangeTowerCost(); }
  platform::Listenable<> OnCrystalChange() { return Events().OnCrystalChange(); }
  platform::Listenable<> OnFail() { return Events().OnFail(); }
  platform::Listenable<> OnUpgrade() { return Events().OnUpgrade(); }
  bool isVictory = false;  // written only by Victory()
  bool isFail = false;     // read by every behaviour; written only by Fail()
  bool Tutorial = false;
  platform::SignalList OnVictoryEvent;
  platform::SignalList OnFailEvent;
  bool ExecuteOnce = true;  // true until the scene's first level end is reported to analytics

  int StartPriority() const override { return start_order::kGameController; }
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  void StartGame();
  void Pause();
  void Resume();
  void SceneReset();
  void Sound_Off_On();
  void Vibration_On_off();
  // The level's end, won or lost; every call repeats its effects.
  void Victory();
  void Fail();

 private:
  LevelEvents& Events() const { return LevelEvents::Of(*this); }
  void UpdateCoins();
  void UpdateCrystalText();
  void UpdateTowerCost(int cost);
  void ApplySound(bool on);
  void ApplyVibration(bool on);
};

}  // namespace game

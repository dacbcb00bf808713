/*
 * OnCreate publishes the controller and attaches GameStart, OnStart brings the wallets, labels and
 * settings up from the store, and StartGame then sets the level going. During play the store is
 * the shared state: the coin and crystal handlers read the balance again at each event, while the
 * tower price and the two settings are written back as they are applied. Victory and Fail can be
 * reached by event or by a bound operation, and they share ExecuteOnce, so a scene reports one
 * level end to analytics.
 */
#include "game/flow/ui.h"

#include "game/board/save_system.h"
#include "game/common/keys.h"
#include "game/common/progress.h"
#include "game/common/wallet.h"
#include "game/common/wave_difficulty.h"
#include "game/flow/game_start.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"

#include <string>
#include "platform/content/type_registrar.h"

namespace game {

namespace {
// An unassigned object is skipped, so a scene may do without any of the panels.
void Show(const platform::Ref<platform::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// The name under which analytics sees the level; start and end must yield the same one, so it has
// to be read before the level key is raised.
std::string LevelName(const platform::PrefsStore& progress) {
  return "Level " + std::to_string(progress.GetInt(keys::kLevel, 1));
}
}  // namespace

platform::Ref<UI> UI::instance;

// The end requests are listened to from creation on, so one raised while other objects are still
// starting is already handled. GameStart is added here to be present for the start pass, where its
// priority places it.
void UI::OnCreate() {
  instance = this;
  Object().Add<GameStart>();
  // The parts that see the level end ask for it; the controller ends it.
  Listen(Events().OnVictoryRequest(), [this] { Victory(); });
  Listen(Events().OnFailRequest(), [this] { Fail(); });
}

void UI::OnStart() {
  platform::PrefsStore& progress = Progress(*this);
  Show(TasksList, false);

  Wallet coins = Wallet::Coins(*this);
  // The tutorial begins with a fixed 40. Any other scene adds 20 to what is left at each start, a
  // reload included: 35 becomes 55. Reset announces nothing, so the label is set by hand in the
  // next step.
  coins.Reset(Tutorial ? 40 : platform::SaturatingAdd(coins.Balance(), 20));
  if (CoinText) CoinText->text = std::to_string(coins.Balance());

  LevelEvents& events = Events();
  Listen(events.OnCoinChanged(), [this] { UpdateCoins(); });
  Listen(events.ChangeTowerCost(), [this](int cost) { UpdateTowerCost(cost); });
  if (CrystalText) CrystalText->text = std::to_string(Wallet::Crystals(*this).Balance());
  Listen(events.OnCrystalChange(), [this] { UpdateCrystalText(); });
  // The stored price, shown as the tower manager's later announcements are.
  UpdateTowerCost(progress.GetInt(keys::kTowerSpawnCost, 20));

  // A stored value other than 0 or 1 leaves the setting as it is.
  const int sound = progress.GetInt(keys::kSound, 1);
  if (sound == 1 || sound == 0) ApplySound(sound == 1);
  const int vibration = progress.GetInt(keys::kVibration, 1);
  if (vibration == 1 || vibration == 0) ApplyVibration(vibration == 1);
  // Step 9, StartGame, runs from GameStart once every other object has started.
}

void UI::OnDestroy() {
  // Another controller may have taken over `instance` by now, and clearing it without the check
  // would cut that one off.
  if (instance == this) instance = nullptr;
}

void UI::StartGame() {
  Show(StartCanvas, false);
  Show(BuyTowerButton, true);
  // Pause sets this same clock to 0, so the start of a level sets time running itself and does not
  // rely on an earlier Resume.
  GetEngine().GetClock().SetTimeScale(1.0f);
  Events().AnnounceStartGame();
  GetEngine().Service<platform::Analytics>().ProgressionEvent(platform::ProgressionStatus::Start,
                                                              LevelName(Progress(*this)));
}

// Pause and Resume set the scale outright and keep no count: one Resume ends any number of Pause
// calls.
void UI::Pause() {
  GetEngine().GetClock().SetTimeScale(0.0f);
}

void UI::Resume() {
  GetEngine().GetClock().SetTimeScale(1.0f);
}

void UI::SceneReset() {
  GetEngine().RequestSceneLoad(GetEngine().ActiveSceneName());
}

void UI::Sound_Off_On() {
  const int sound = Progress(*this).GetInt(keys::kSound, 1);
  // Passes the opposite of the stored setting: a stored 1 turns the sound off, a stored 0 turns it
  // on. The store is asked and not SoundState, and with any other value the press does nothing.
  if (sound == 1 || sound == 0) ApplySound(sound == 0);
}

void UI::Vibration_On_off() {
  const int vibration = Progress(*this).GetInt(keys::kVibration, 1);
  if (vibration == 1 || vibration == 0) ApplyVibration(vibration == 0);
}

// Start-up and the button both come through here, which keeps field, volume, key and icon in
// agreement. The key is written even when it does not change, so it exists after the first start.
void UI::ApplySound(bool on) {
  SoundState = on;
  GetEngine().Service<platform::Audio>().SetVolume(on ? 1.0f : 0.0f);
  Progress(*this).SetInt(keys::kSound, on ? 1 : 0);
  if (SoundButtonImage) SoundButtonImage->sprite = on ? SoundOnSprite : SoundOffSprite;
}

void UI::ApplyVibration(bool on) {
  VibrationState = on;
  GetEngine().Service<platform::Haptics>().SetEnabled(on);
  Progress(*this).SetInt(keys::kVibration, on ? 1 : 0);
  if (VibrationButtonImage) {
    VibrationButtonImage->sprite = on ? VibrationOnSprite : VibrationOffSprite;
  }
}

// The event carries no amount, so the label reads the key again; a balance has to be written
// before its change is announced.
void UI::UpdateCoins() {
  if (CoinText) CoinText->text = std::to_string(Progress(*this).GetInt(keys::kCoins, 20));
}

void UI::UpdateCrystalText() {
  if (CrystalText) CrystalText->text = std::to_string(Wallet::Crystals(*this).Balance());
}

// Stores the price as well as showing it, so OnStart finds the last announced price in the next
// scene. With no key yet, OnStart passes 20 and thereby creates it.
void UI::UpdateTowerCost(int cost) {
  if (TowerSapawnCostText) TowerSapawnCostText->text = std::to_string(cost);
  Progress(*this).SetInt(keys::kTowerSpawnCost, cost);
}

void UI::Victory() {
  platform::PrefsStore& progress = Progress(*this);
  isVictory = true;
  // Reported before the level keys go up: at a stored level of 5 this sends "Level 5", and only
  // then does the key move on. The flag is shared with Fail, so a later end of either kind sends
  // nothing.
  if (ExecuteOnce) {
    GetEngine().Service<platform::Analytics>().ProgressionEvent(
        platform::ProgressionStatus::Complete, LevelName(progress));
    ExecuteOnce = false;
  }
  // Both keys change before the save and the victory listeners, so whatever these read from the
  // store already belongs to the next level.
  progress.AddInt(keys::kLevel, 1, 1);
  progress.AddInt(keys::kBossLevel, 1, 1);
  if (SaveSystem::instance) SaveSystem::instance->SaveData();
  Show(VictoryCanvas, true);
  OnVictoryEvent.Invoke();
  OnFailEvent.Invoke();
}

// Leaves the level keys alone, so a reload plays the same level again. isFail is set first because
// the announcement and the event run other code, which may look at it.
void UI::Fail() {
  platform::PrefsStore& progress = Progress(*this);
  isFail = true;
  if (SaveSystem::instance) SaveSystem::instance->SaveData();
  Show(FailCanvas, true);
  Events().AnnounceFail();
  OnFailEvent.Invoke();
  WaveDifficulty(progress).EaseAfterFail();
  if (ExecuteOnce) {
    GetEngine().Service<platform::Analytics>().ProgressionEvent(platform::ProgressionStatus::Fail,
                                                                LevelName(progress));
    ExecuteOnce = false;
  }
}

// isVictory, isFail and ExecuteOnce are the level's own state, not designer values: no file sets
// them.
KELVARRA_REGISTER_TYPE(UI) {
  t.Field("Crystals", &UI::Crystals);
  t.Field("StartCanvas", &UI::StartCanvas);
  t.Field("VictoryCanvas", &UI::VictoryCanvas);
  t.Field("FailCanvas", &UI::FailCanvas);
  t.Field("BuyTowerButton", &UI::BuyTowerButton);
  t.Field("TasksList", &UI::TasksList);
  t.Field("CoinText", &UI::CoinText);
  t.Field("CrystalText", &UI::CrystalText);
  t.Field("TowerSapawnCostText", &UI::TowerSapawnCostText);
  t.Field("SoundButtonImage", &UI::SoundButtonImage);
  t.Field("VibrationButtonImage", &UI::VibrationButtonImage);
  t.Field("SoundOffSprite", &UI::SoundOffSprite);
  t.Field("SoundOnSprite", &UI::SoundOnSprite);
  t.Field("VibrationOffSprite", &UI::VibrationOffSprite);
  t.Field("VibrationOnSprite", &UI::VibrationOnSprite);
  t.Field("SoundState", &UI::SoundState);
  t.Field("VibrationState", &UI::VibrationState);
  t.Field("tasks", &UI::tasks);
  t.Field("Tutorial", &UI::Tutorial);
  t.Field("OnVictoryEvent", &UI::OnVictoryEvent);
  t.Field("OnFailEvent", &UI::OnFailEvent);
  // Content binds to operations by these strings, so a renamed one has to be changed in the
  // content as well.
  t.Operation("StartGame", &UI::StartGame);
  t.Operation("Pause", &UI::Pause);
  t.Operation("Resume", &UI::Resume);
  t.Operation("SceneReset", &UI::SceneReset);
  t.Operation("Sound_Off_On", &UI::Sound_Off_On);
  t.Operation("Vibration_On_off", &UI::Vibration_On_off);
  t.Operation("Victory", &UI::Victory);
  t.Operation("Fail", &UI::Fail);
}

}  // namespace game

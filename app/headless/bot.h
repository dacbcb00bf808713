#pragma once
// Bot: what every bot of the headless runner does as a player would, through the HUD: it watches
// for the end of each level, looks at the shown end panel for a moment and presses its button to
// go on, and writes one report line per level end. A bot's own play runs while a level is on.
// When asked, it also sends the game to the background for a moment after every frame in which
// coins were spent or crystals earned (a tower bought, a claim paid), as a player who switches
// away right after paying would.

#include "platform/core/engine.h"
#include "platform/storage/json.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace game {
class UI;
}

namespace app {

class Bot {
 public:
  // Stops after `levels` level ends; writes report lines to `report` when given.
  Bot(platform::Engine& engine, int levels, const std::optional<std::string>& report);
  virtual ~Bot() = default;
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Looks at the game after a frame and acts as a player would.
  void AfterFrame();
  bool Done() const { return levelEnds_ >= levels_; }
  int LevelEnds() const { return levelEnds_; }
  // False when the report file could not be opened.
  bool ReportOk() const { return !reportWanted_ || report_.good(); }
  // After each frame that spent coins or earned crystals: the pause hook, `seconds` of real
  // time, the resume hook. 0 (the default) never pauses.
  void PauseAfterPaying(double seconds) { pauseSeconds_ = seconds; }

 protected:
  // A new level's scene is seen for the first time.
  virtual void BeginLevel() {}
  // Called after every frame while the level is on (not yet won or lost).
  virtual void Play(game::UI& ui) = 0;
  // Called after every frame once the level has ended, while the bot waits to go on.
  virtual void AfterEnd() {}
  // Adds the bot's own fields to the report line of a level end.
  virtual void AddToReport(platform::Json& /*line*/) const {}

  // Presses the buy button when the coins cover the tower price and a platform is free; true
  // when it pressed.
  bool BuyIfAffordable(game::UI& ui);

  platform::Engine& engine_;

 private:
  void StartLevel();
  void Report(bool won);
  // Adds the wallets' changes since the last frame to the flows; true when coins were spent or
  // crystals earned.
  bool WatchWallets();

  int levels_;
  int levelEnds_ = 0;
  double pauseSeconds_ = 0.0;
  bool reportWanted_ = false;
  std::ofstream report_;

  // The level being played: the scene it was seen in, and what was true when it started.
  const platform::Scene* scene_ = nullptr;
  int level_ = 0;
  double startTime_ = 0.0;
  bool ended_ = false;
  double endTime_ = 0.0;
  int boardStrength_ = 0;
  int enemyHealth_ = 0;

  // Since the last level end.
  struct Flow {
    int64_t earned = 0;
    int64_t spent = 0;
  };
  Flow coins_;
  Flow crystals_;
  std::optional<int> lastCoins_;
  std::optional<int> lastCrystals_;
};

}  // namespace app

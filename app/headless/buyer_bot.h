#pragma once
// The buyer bot: plays through the HUD as a player would. It presses the buy button whenever the
// coins cover the tower price, and at each level end presses the shown end panel's button to go
// on, writing one report line per level end.

#include "platform/core/engine.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace app {

class BuyerBot {
 public:
  // Stops after `levels` level ends; appends report lines to `report` when given.
  BuyerBot(platform::Engine& engine, int levels, const std::optional<std::string>& report);

  // Looks at the game after a frame and presses what a player would.
  void AfterFrame();
  bool Done() const { return levelEnds_ >= levels_; }
  int LevelEnds() const { return levelEnds_; }
  // False when the report file could not be opened.
  bool ReportOk() const { return !reportWanted_ || report_.good(); }

 private:
  void BeginLevel();
  void Report(bool won);

  platform::Engine& engine_;
  int levels_;
  int levelEnds_ = 0;
  bool reportWanted_ = false;
  std::ofstream report_;

  // The level being played: the scene it was seen in, and what was true when it started.
  const platform::Scene* scene_ = nullptr;
  int level_ = 0;
  double startTime_ = 0.0;
  bool ended_ = false;
  double endTime_ = 0.0;
};

}  // namespace app

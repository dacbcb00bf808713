#pragma once
// FixedStepLoop: how a front end turns real time into engine steps. The game always moves in
// steps of the same length; each tick of real time that long runs the clock's StepsPerFrame
// steps, so at x4 a shown frame holds four steps, never one four times as long. While the time
// scale is 0 a tick runs one step whatever the speed: a paused game stays paused, and what moves
// in real time (the HUD) moves at real pace.

#include "platform/core/engine.h"

#include <functional>

namespace platform {

class FixedStepLoop {
 public:
  static constexpr float kDefaultStepSeconds = 1.0f / 60.0f;
  // Real time beyond this in one frame (a stall, a debugger) is dropped, not caught up.
  static constexpr float kMaxElapsedSeconds = 0.1f;

  explicit FixedStepLoop(Engine& engine, float stepSeconds = kDefaultStepSeconds)
      : engine_(engine), stepSeconds_(stepSeconds) {}

  // Runs the ticks that `elapsedSeconds` of real time hold, with what was left over from earlier
  // frames; a frame within a twentieth of a tick of a whole number of ticks counts as that many,
  // so a display refreshing at the tick rate gets the same number of steps every frame. Returns
  // the steps run.
  int Advance(float elapsedSeconds);
  // Runs one tick whatever the real time (screenshots, tests); returns the steps run.
  int Tick();

  // Called before every step; returning false stops the loop for good (a replay that has run
  // out of frames).
  std::function<bool()> beforeStep;
  bool Stopped() const { return stopped_; }
  float StepSeconds() const { return stepSeconds_; }

 private:
  int Step(int steps);

  Engine& engine_;
  float stepSeconds_;
  float carrySeconds_ = 0.0f;
  bool stopped_ = false;
};

}  // namespace platform

#pragma once
// The frame clock: elapsed time scaled by the time scale (0 pauses the game).

#include <cstdint>

namespace platform {

class Clock {
 public:
  // Scaled seconds of the current frame.
  float DeltaTime() const { return deltaTime_; }
  // Real seconds of the current frame, whatever the time scale.
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled seconds since the engine started.
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  // 1 runs at real speed, 0 freezes scaled time.
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  // Fixed steps a front end runs per shown frame: the game speed, 1 for real time. Faster speeds
  // run more steps of the same length, never longer ones, so a run plays the same at any speed.
  int StepsPerFrame() const { return stepsPerFrame_; }
  void SetStepsPerFrame(int steps) { stepsPerFrame_ = steps < 1 ? 1 : steps; }
  // Frames stepped so far; the current frame's number during a step.
  uint64_t FrameCount() const { return frameCount_; }

  // Begins a frame of `unscaledSeconds`; called by the engine's frame step.
  void Advance(float unscaledSeconds) {
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = unscaledSeconds * timeScale_;
    unscaledTime_ += unscaledSeconds;
    time_ += deltaTime_;
    ++frameCount_;
  }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float timeScale_ = 1.0f;
  int stepsPerFrame_ = 1;
  uint64_t frameCount_ = 0;
};

// The share of a span of `seconds` begun at `start` that is still to run at `now`: 1 at its
// start, falling evenly to 0 at its end; 0 before and after it, and for a span of no length.
inline float ShareLeft(double start, double now, float seconds) {
  const double elapsed = now - start;
  if (!(elapsed >= 0.0) || !(seconds > 0.0f) || elapsed >= seconds) return 0.0f;
  return 1.0f - static_cast<float>(elapsed / seconds);
}

}  // namespace platform

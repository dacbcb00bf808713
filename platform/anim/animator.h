#pragma once
// Animator: the current one of a list of named states, how long it has run (scaled time), and
// named float parameters. The front end reads them to pose its object procedurally.

#include "platform/core/behaviour.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator : public Behaviour {
 public:
  // The states it knows; the first is current at start unless one was played before.
  std::vector<std::string> states;

  // Makes `state` current from its beginning, even when it already is. An unknown state is
  // logged and changes nothing.
  void Play(std::string state);
  // Empty before the start when nothing was played, or when no states are listed.
  const std::string& CurrentState() const { return currentState_; }
  // Scaled seconds since the current state was played.
  float StateTime() const { return stateTime_; }
  bool HasState(std::string_view state) const;

  void SetFloat(std::string_view name, float value);
  // The parameter's value; 0 when never set.
  float GetFloat(std::string_view name) const;
  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

  void OnStart() override;
  void OnFrame() override;

 private:
  std::string currentState_;
  float stateTime_ = 0.0f;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace platform

#pragma once
// The two ways a game leaves the player's sight, for tests that check what each of them saves:
// the quit hook, and the pause of a trip to the background.

#include "platform/core/engine.h"

namespace kelvarra::test {

struct LeavingHook {
  const char* name;
  void (*send)(platform::Engine&);
};

inline constexpr LeavingHook kLeavingHooks[] = {
    {"quit", [](platform::Engine& engine) { engine.AppQuit(); }},
    {"pause", [](platform::Engine& engine) { engine.AppPause(true); }},
};

}  // namespace kelvarra::test

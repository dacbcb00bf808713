/*
 * Answers each haptic request with a rumble on one SDL game controller. Open starts the SDL
 * subsystem and hands out the backend, and the destructor stops it again. Play asks Controller for
 * a device on each call, so an unplugged or newly connected pad is noticed then and not through
 * events.
 */
#include "app/desktop/gamepad_haptics_backend.h"

#include "platform/core/log.h"

#include <cstdint>

namespace app::desktop {

namespace {

// Low- and high-frequency motor strengths (0..0xffff) and the length of a rumble.
struct Rumble {
  uint16_t lowFrequency;
  uint16_t highFrequency;
  uint32_t milliseconds;
};

Rumble RumbleFor(platform::HapticKind kind) {
  switch (kind) {
    case platform::HapticKind::LightImpact:
      return {0x2000, 0x4000, 40};
    case platform::HapticKind::Success:
      return {0x6000, 0xa000, 220};
  }
  // A kind without a case gets zero strength and length, which SDL treats as stopping the rumble.
  return {0, 0, 0};
}

}  // namespace

std::unique_ptr<GamepadHapticsBackend> GamepadHapticsBackend::Open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    platform::log::Warn("haptics: no game controller support ({}); no rumble", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<GamepadHapticsBackend>(new GamepadHapticsBackend());
}

GamepadHapticsBackend::~GamepadHapticsBackend() {
  // The controller has to be closed while its subsystem still runs.
  if (controller_) SDL_GameControllerClose(controller_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* GamepadHapticsBackend::Controller() {
  if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
  if (controller_) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    // Joystick indices also count devices without a controller mapping. A controller that fails to
    // open leaves controller_ null, and the loop tries the next index.
    if (!SDL_IsGameController(index)) continue;
    controller_ = SDL_GameControllerOpen(index);
    if (controller_) {
      platform::log::Info("haptics: rumbling {}", SDL_GameControllerName(controller_));
      break;
    }
  }
  return controller_;
}

void GamepadHapticsBackend::Play(platform::HapticKind kind) {
  SDL_GameController* controller = Controller();
  if (!controller) return;
  const Rumble rumble = RumbleFor(kind);
  SDL_GameControllerRumble(controller, rumble.lowFrequency, rumble.highFrequency,
                           rumble.milliseconds);
}

}  // namespace app::desktop

#pragma once
// GamepadHapticsBackend: plays haptics as rumbles of the first connected game controller (a light
// impact a short, weak tap; a success a longer, stronger buzz), and nothing while none is
// connected. Controllers plugged in later are picked up on the next
// haptic; SDL learns of them while the front end pumps its events.

#include "platform/services/haptics_backend.h"

#include <SDL.h>

#include <memory>

namespace app::desktop {

class GamepadHapticsBackend final : public platform::HapticsBackend {
 public:
  // Starts SDL's game controller support; nullptr (logged) when SDL refuses.
  static std::unique_ptr<GamepadHapticsBackend> Open();
  ~GamepadHapticsBackend() override;
  GamepadHapticsBackend(const GamepadHapticsBackend&) = delete;
  GamepadHapticsBackend& operator=(const GamepadHapticsBackend&) = delete;

  void Play(platform::HapticKind kind) override;

 private:
  GamepadHapticsBackend() = default;
  // The open controller, opening the first connected one when there is none or it was unplugged.
  SDL_GameController* Controller();

  SDL_GameController* controller_ = nullptr;
};

}  // namespace app::desktop

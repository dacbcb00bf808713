/*
 * Starts play through the UI that Get finds; without one nothing happens.
 */
#include "game/flow/game_start.h"

#include "game/flow/ui.h"
#include "platform/content/type_registrar.h"

namespace game {

void GameStart::OnStart() {
  if (UI* ui = Get<UI>()) ui->StartGame();
}

KELVARRA_REGISTER_TYPE(GameStart) {}

}  // namespace game

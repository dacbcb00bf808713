/*
 * The launch key decides: while it is absent or 0 the tutorial is requested and the key becomes 1,
 * so the choice turns to the main scene until the key is deleted.
 */
#include "game/flow/load_game.h"

#include "game/common/keys.h"
#include "game/common/progress.h"
#include "platform/content/type_registrar.h"

namespace game {

void LoadGame::OnCreate() {
  platform::PrefsStore& progress = Progress(*this);
  if (progress.GetInt(keys::kLaunch, 0) != 0) {
    GetEngine().RequestSceneLoad(scenes::kMain);
    return;
  }
  GetEngine().RequestSceneLoad(scenes::kTutorial);
  progress.SetInt(keys::kLaunch, 1);
}

KELVARRA_REGISTER_TYPE(LoadGame) {}

}  // namespace game

/*
 * Counts the live towers each frame and signals when the count has risen since the last frame and
 * is at least Count. Without a tower manager in the scene it does nothing.
 */
#include "game/board/towers_owned.h"

#include "game/board/tower.h"
#include "game/board/tower_manager.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <algorithm>

namespace game {

void TowersOwned::OnStart() {
  towerManager_ = GetScene().Find<TowerManager>();
}

void TowersOwned::OnFrame() {
  if (!towerManager_) return;
  const auto& towers = towerManager_->Towers;
  const int count =
      static_cast<int>(std::count_if(towers.begin(), towers.end(), [](const auto& tower) {
        return tower && !tower->Object().Destroying();
      }));
  // With Count at 2, going from 1 to 2 signals and so does 2 to 3; a drop from 3 to 2 does not,
  // but the next rise to 3 does.
  const bool grewToCount = count > counted_ && count >= Count;
  counted_ = count;
  if (grewToCount) OnReached.Invoke();
}

KELVARRA_REGISTER_TYPE(TowersOwned) {
  t.Field("Count", &TowersOwned::Count);
  t.Field("OnReached", &TowersOwned::OnReached);
}

}  // namespace game

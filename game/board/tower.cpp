#include "game/board/tower.h"

#include "game/board/platform.h"
#include "game/board/tower_manager.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <algorithm>
#include "platform/content/type_registrar.h"

namespace game {

void Tower::OnStart() {
  _TowerManager = GetScene().Find<TowerManager>();
  if (_TowerManager) _TowerManager->Towers.push_back(this);
  if (::platform::SceneObject* parent = Object().Parent()) platform = parent->Get<Platform>();
  if (platform) platform->ChangeColor(TowerLevel);
}

void Tower::OnDestroy() {
  if (!_TowerManager) return;
  auto& towers = _TowerManager->Towers;
  towers.erase(std::remove(towers.begin(), towers.end(), ::platform::Ref<Tower>(this)),
               towers.end());
}

KELVARRA_REGISTER_TYPE(Tower) {
  t.Field("TowerLevel", &Tower::TowerLevel);
  t.Field("_TowerManager", &Tower::_TowerManager);
  t.Field("OnSelect", &Tower::OnSelect);
  t.Field("OnDeselect", &Tower::OnDeselect);
  t.Field("platform", &Tower::platform);
}

}  // namespace game

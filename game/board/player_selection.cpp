/*
 * Each frame, a touch that starts outside the HUD is cast as a ray into the scene, and the tower
 * or platform it hits decides whether a tower is selected, merged or moved. While TowerDrag is
 * set, the same ray also carries one tower along until OnEndDrag settles where it lands. Taps and
 * drags share Tower1 and Tower2, so a finished action clears both through ResetSelection. The
 * board is saved from the scene's own hierarchy, so towers must be re-parented before SaveBoard
 * runs.
 */
#include "game/board/player_selection.h"

#include "game/board/platform.h"
#include "game/board/save_system.h"
#include "game/board/tower.h"
#include "game/board/tower_manager.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/services/haptics.h"

namespace game {

namespace {

void SaveBoard() {
  if (SaveSystem::instance) SaveSystem::instance->SaveData();
}

}  // namespace

void PlayerSelection::OnStart() {
  // The search replaces whatever the registered field held. Without a manager, moves still work,
  // but DeselectAll is skipped and a double tap merges nothing.
  _TowerManager = GetScene().Find<TowerManager>();
}

void PlayerSelection::OnFrame() {
  const platform::Input* input = GetEngine().FindService<platform::Input>();
  // A touch that went to the HUD never reaches the board.
  if (input && input->TouchDownThisFrame() && !input->TouchOverHud()) Select();
  if (TowerDrag) DragTower();
}

std::optional<PlayerSelection::TouchHit> PlayerSelection::CastTouchRay() const {
  const platform::Input* input = GetEngine().FindService<platform::Input>();
  if (!_Camera || !input) return std::nullopt;
  const platform::Ray ray = _Camera->ScreenPointToRay(input->TouchPosition(), input->ScreenSize());
  const std::optional<platform::RayHit> hit = GetScene().System<platform::PhysicsWorld>().Raycast(
      ray, std::numeric_limits<float>::infinity(), kTouchRayPassesThrough);
  if (!hit || !hit->object) return std::nullopt;
  TouchHit touched{hit->point};
  // The platform is looked for only when there is no tower, so a hit never reports both. Another
  // object leaves both null but still gives its point, which a drag follows.
  touched.tower = hit->object->Get<Tower>();
  if (!touched.tower) touched.platform = hit->object->Get<Platform>();
  return touched;
}

// With no Tower1, the tapped tower becomes it. Otherwise the same Index means a double tap, the
// same level a merge, and a different level ends the selection without choosing the new tower.
void PlayerSelection::Select() {
  const std::optional<TouchHit> hit = CastTouchRay();
  if (!hit) return;
  if (Tower* tower = hit->tower) {
    Tower* first = Tower1.Get();
    if (!first) {
      Tower1 = tower;
      if (_TowerManager) _TowerManager->SelectSimilarTowers(*tower);
      tower->OnDeselect.Invoke();
      GetEngine().Service<platform::Haptics>().LightImpact();
      return;
    }
    // Tested before the level, because a tower shares its own level and a second tap would
    // otherwise try to merge it with itself.
    if (!Tower2 && tower->Index == first->Index) {
      DoubleClickUpgrade(*tower);
      if (_TowerManager) _TowerManager->DeselectAll();
      ResetSelection();
      return;
    }
    if (!Tower2 && first->SameLevelAs(*tower)) {
      Tower2 = tower;
      tower->OnSelect.Invoke();
      UpgradeTower(*first, *tower);
      return;
    }
    if (_TowerManager) _TowerManager->DeselectAll();
    ResetSelection();
    return;
  }
  if (hit->platform && Tower1 && TowerManager::IsFree(hit->platform->Object())) {
    MoveTower(*Tower1, *hit->platform);
  }
}

void PlayerSelection::DragTower() {
  const std::optional<TouchHit> hit = CastTouchRay();
  if (!hit) return;
  if (Tower* tower = hit->tower) {
    if (!DraggetTower) {
      DraggetTower = tower;
      // From here touch rays pass through the carried tower and find what lies beneath; otherwise
      // it would be hit again and become its own Tower2.
      tower->Object().SetLayer(kCarriedLayer);
    } else {
      Tower2 = tower;
    }
    return;
  }
  Tower* carried = DraggetTower.Get();
  if (!carried) return;
  // An occupied platform stops the tower from following the finger. A free one is remembered for
  // the drop, and any other surface moves the tower without changing that memory.
  if (hit->platform) {
    if (!TowerManager::IsFree(hit->platform->Object())) return;
    LastSelectedPlatform = hit->platform;
  }
  carried->Object().SetPosition({hit->point.x, kCarryHeight, hit->point.z});
}

void PlayerSelection::OnBeginDrag() {
  TowerDrag = true;
}

// The drop tries a merge with Tower2 first, then the remembered free platform, then home.
void PlayerSelection::OnEndDrag() {
  TowerDrag = false;
  Tower* carried = DraggetTower.Get();
  Tower* over = Tower2.Get();
  if (carried && over && over->SameLevelAs(*carried)) {
    if (over->CanMergeWith(*carried)) {
      UpgradeTower(*carried, *over);
      return;
    }
    // Two towers of the highest level have nothing to merge into: the carried one goes home.
    PutBack(*carried);
  } else if (!carried) {
    return;
  } else if (Platform* place = LastSelectedPlatform.Get();
             place && TowerManager::IsFree(place->Object())) {
    carried->Object().SetPosition(place->Object().Position());
    MoveTower(*carried, *place);
  } else {
    // No free platform was passed over, or the one remembered has been taken since.
    PutBack(*carried);
  }
  DraggetTower = nullptr;
  Tower2 = nullptr;
  Tower1 = nullptr;
}

// tower2 is raised where it stands and tower1 is consumed, so the result appears at the second tap
// or under the drop.
void PlayerSelection::UpgradeTower(Tower& tower1, Tower& tower2) {
  // The highest level has no next tower: nothing is consumed, only the selection ends.
  const bool merged = tower2.Merge(tower1);
  if (_TowerManager) _TowerManager->DeselectAll();
  ResetSelection();
  if (merged) SaveBoard();
}

void PlayerSelection::DoubleClickUpgrade(Tower& tower) {
  const bool merged = _TowerManager && _TowerManager->CanUpgrade(tower);
  platform::log::Debug("{}: double tap on tower {} (level {}): {}", Object().Path(), tower.Index,
                       tower.TowerLevel, merged ? "merged" : "no partner");
}

void PlayerSelection::MoveTower(Tower& tower, Platform& place) {
  platform::SceneObject& object = tower.Object();
  object.SetLayer(kTowerLayer);
  tower.SatartAnimationBounce();
  // Must precede Detach, because the platform being left is found through the tower's parent.
  tower.ResetPlatformColor();
  place.ChangeColor(tower.TowerLevel);
  if (tower.towerStats) {
    // Multiplies the base stats, not the current damage, so moves don't compound: base 10 becomes
    // 20 on a platform of 2, and 10 again on one of 1.
    tower.BulletDamage = platform::SaturatingMul(tower.towerStats->BulletDamage, place.Multiplier);
    tower.RocketDamage = platform::SaturatingMul(tower.towerStats->RocketDamage, place.Multiplier);
  }
  object.Detach();
  object.SetPosition(place.Object().Position());
  tower.OnDeselect.Invoke();
  object.SetParent(&place.Object());
  if (_TowerManager) _TowerManager->DeselectAll();
  ResetSelection();
  SaveBoard();
}

void PlayerSelection::PutBack(Tower& tower) {
  platform::SceneObject& object = tower.Object();
  object.SetLayer(kTowerLayer);
  // A drag changes only position and layer, so the parent is still the platform the tower came
  // from.
  if (const platform::SceneObject* home = object.Parent()) object.SetPosition(home->Position());
  tower.OnDeselect.Invoke();
  if (_TowerManager) _TowerManager->DeselectAll();
  ResetSelection();
}

void PlayerSelection::ResetSelection() {
  if (Tower* first = Tower1.Get()) first->Object().SetLayer(kTowerLayer);
  Tower1 = nullptr;
  Tower2 = nullptr;
}

KELVARRA_REGISTER_TYPE(PlayerSelection) {
  t.Field("_Camera", &PlayerSelection::_Camera);
  t.Field("Tower1", &PlayerSelection::Tower1);
  t.Field("Tower2", &PlayerSelection::Tower2);
  t.Field("DraggetTower", &PlayerSelection::DraggetTower);
  t.Field("_TowerManager", &PlayerSelection::_TowerManager);
  t.Field("TowerDrag", &PlayerSelection::TowerDrag);
  t.Operation("OnBeginDrag", &PlayerSelection::OnBeginDrag);
  t.Operation("OnEndDrag", &PlayerSelection::OnEndDrag);
  t.Operation("DragTower", &PlayerSelection::DragTower);
}

}  // namespace game

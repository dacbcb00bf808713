#include "game/board/save_system.h"

#include "game/board/platform.h"
#include "game/board/tower.h"
#include "game/board/tower_manager.h"
#include "game/common/progress.h"
#include "platform/content/type_registrar.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/storage/file_io.h"
#include "platform/storage/kept_file_writer.h"

namespace game {

platform::Ref<SaveSystem> SaveSystem::instance;

void SaveSystem::OnCreate() {
  instance = this;
}

void SaveSystem::OnStart() {
  LoadData();
}

void SaveSystem::OnAppPause(bool paused) {
  // As at quit: nothing is saved before the restore. The writer of kept files syncs the file on
  // the same pause, after the scene's hooks.
  if (paused && Started()) SaveData();
}

void SaveSystem::OnAppQuit() {
  // Before its start nothing has been restored yet: a save now would write an empty board over
  // the player's (a quit before the level's first frame, or in the frame after a reload).
  if (!Started()) return;
  SaveData();
}

void SaveSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

std::filesystem::path SaveSystem::SavePath() const {
  return BoardFilePath(GetEngine());
}

void SaveSystem::SaveData() {
  platformsData.PlatformTower.clear();
  for (int i = 0; i < static_cast<int>(platforms.size()); ++i) {
    Place place{i, -1};
    const Platform* platform = platforms[i].Get();
    // A platform holds a tower when its object has two counted children: its own content and the
    // tower (towers destroyed earlier this frame no longer count).
    if (platform && platform->Object().ChildCount() == 2) {
      if (const Tower* tower = platform->Object().GetInChildren<Tower>()) {
        place.Towerlevel = tower->TowerLevel;
      }
    }
    platformsData.PlatformTower.push_back(place);
  }
  const std::filesystem::path path = SavePath();
  if (restoreEndedEarly_) {
    // What the restore could not use is not a good previous version: it is kept aside whole,
    // for a player or a fix to recover, before the new board replaces it.
    restoreEndedEarly_ = false;
    if (platform::FileExists(path)) {
      if (const auto aside = platform::KeepAside(path)) {
        platform::log::Warn("{}: only partly restored; kept as {}", path.string(), aside->string());
      }
    }
  }
  // A failed write leaves the old file; the caller goes on.
  WriteBoardFile(GetEngine().Service<platform::KeptFileWriter>(), path, platformsData);
}

void SaveSystem::LoadData() {
  const std::filesystem::path path = SavePath();
  std::optional<PlatformsData> read = ReadBoardFile(path);
  if (!read) return;
  platformsData = std::move(*read);
  const auto& entries = platformsData.PlatformTower;
  const size_t count = std::min(entries.size(), platforms.size());
  for (size_t i = 0; i < count; ++i) {
    const Place& place = entries[i];
    if (place.Towerlevel <= 0) continue;
    const auto& templates = _TowerManager ? _TowerManager->TowerTemplates
                                          : std::vector<const platform::ObjectTemplate*>{};
    const bool knownLevel = place.Towerlevel <= static_cast<int>(templates.size()) &&
                            templates[place.Towerlevel - 1] != nullptr;
    const bool knownPlace = place.PlaceIndex >= 0 &&
                            place.PlaceIndex < static_cast<int>(platforms.size()) &&
                            platforms[place.PlaceIndex] && platforms[i];
    if (!knownLevel || !knownPlace) {
      platform::log::Warn("{}: restore ended at entry {} (level {}, place {})", path.string(), i,
                          place.Towerlevel, place.PlaceIndex);
      restoreEndedEarly_ = true;
      return;
    }
    const platform::SceneObject& at = platforms[place.PlaceIndex]->Object();
    GetScene().Instantiate(*templates[place.Towerlevel - 1], at.Position(), at.Rotation(),
                           &platforms[i]->Object());
  }
}

KELVARRA_REGISTER_TYPE(SaveSystem) {
  t.Field("platforms", &SaveSystem::platforms);
  t.Field("_TowerManager", &SaveSystem::_TowerManager);
  t.Field("platformsData", &SaveSystem::platformsData);
  t.Operation("SaveData", &SaveSystem::SaveData);
  t.Operation("LoadData", &SaveSystem::LoadData);
}

}  // namespace game

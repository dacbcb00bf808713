#pragma once
// SaveSystem: writes the board (which platform holds a tower of which level) to Save.txt after
// every change, at every level end, on pause and at quit, and rebuilds the towers from it before
// the level's first frame.

#include "game/common/board_file.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

class Platform;
class TowerManager;

class SaveSystem : public platform::Behaviour {
 public:
  // The scene's save system; set when it is created.
  static platform::Ref<SaveSystem> instance;

  // The board's platforms in save order; a platform's index here is its PlaceIndex.
  std::vector<platform::Ref<Platform>> platforms;
  platform::Ref<TowerManager> _TowerManager;
  // The document last written or read.
  PlatformsData platformsData;

  void OnCreate() override;
  void OnStart() override;
  // Going to the background saves the board, as a quit does.
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
  void OnDestroy() override;

  void SaveData();
  void LoadData();

  // The data directory's Save.txt.
  std::filesystem::path SavePath() const;

 private:
  // The last restore stopped at an entry it could not use; the next save keeps the file aside.
  bool restoreEndedEarly_ = false;
};

}  // namespace game

#pragma once
// SaveSystem: writes the board (which platform holds a tower of which level) to Save.txt after
// every change, at every level end and at quit, and rebuilds the towers from it before the
// level's first frame.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/storage/json_record.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

class Platform;
class TowerManager;

// One platform of the board: its index in SaveSystem::platforms and the level of its tower, or
// -1 for none (0 or below reads as none).
struct Place {
  int PlaceIndex = 0;
  int Towerlevel = 0;
};

// The root of Save.txt.
struct PlatformsData {
  std::vector<Place> PlatformTower;
};

KELVARRA_JSON_RECORD(Place, PlaceIndex, Towerlevel)
KELVARRA_JSON_RECORD(PlatformsData, PlatformTower)

inline constexpr const char* kSaveFileName = "Save.txt";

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
  void OnAppQuit() override;
  void OnDestroy() override;

  void SaveData();
  void LoadData();

  // The data directory's Save.txt.
  std::filesystem::path SavePath() const;
};

}  // namespace game

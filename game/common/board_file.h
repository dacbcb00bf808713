#pragma once
// The board file, Save.txt in the data directory: which platform holds a tower of which level.
// The one reader and writer of the file, used by the save system and the wave spawner.

#include "platform/storage/json_record.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace platform {
class Engine;
class KeptFileWriter;
}  // namespace platform

namespace game {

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

// The engine's data directory's Save.txt.
std::filesystem::path BoardFilePath(const platform::Engine& engine);

// The board as stored, or nothing when there is no file. A file the reader rejects is kept aside
// and the board comes from the version the last save replaced, Save.txt.previous (a kept file:
// platform/storage/kept_file.h). Nothing when neither can be read.
std::optional<PlatformsData> ReadBoardFile(const std::filesystem::path& path);

// Replaces the file whole through the engine's writer of kept files, keeping the version it
// replaces as Save.txt.previous; the new file is in place on return and synced to disk soon
// after. A failed write is logged by the file layer and leaves the old file; returns whether the
// new one was written.
bool WriteBoardFile(platform::KeptFileWriter& files, const std::filesystem::path& path,
                    const PlatformsData& board);

}  // namespace game

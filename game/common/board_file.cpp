/*
 * Loads and saves the board as one JSON record. Reading and writing take the path as an argument,
 * so only building that path needs an engine.
 */
#include "game/common/board_file.h"

#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/kept_file.h"
#include "platform/storage/kept_file_writer.h"

namespace game {

std::filesystem::path BoardFilePath(const platform::Engine& engine) {
  return engine.Service<platform::DataDirectory>().File(kSaveFileName);
}

std::optional<PlatformsData> ReadBoardFile(const std::filesystem::path& path) {
  return platform::ReadKeptRecord<PlatformsData>(path);
}

bool WriteBoardFile(platform::KeptFileWriter& files, const std::filesystem::path& path,
                    const PlatformsData& board) {
  return files.ReplaceRecord(path, board);
}

// These names match the members listed in the header's JSON record, so a renamed field has to
// change in both places.
KELVARRA_REGISTER_TYPE(Place) {
  t.Field("PlaceIndex", &Place::PlaceIndex);
  t.Field("Towerlevel", &Place::Towerlevel);
}

KELVARRA_REGISTER_TYPE(PlatformsData) {
  t.Field("PlatformTower", &PlatformsData::PlatformTower);
}

}  // namespace game

#include "game/board/board_file.h"

#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/file_io.h"

namespace game {

std::filesystem::path BoardFilePath(const platform::Engine& engine) {
  return engine.Service<platform::DataDirectory>().File(kSaveFileName);
}

std::optional<PlatformsData> ReadBoardFile(const std::filesystem::path& path) {
  if (!platform::FileExists(path)) return std::nullopt;
  const std::optional<std::string> text = platform::ReadFile(path);
  if (!text) return std::nullopt;
  PlatformsData board;
  if (auto error = platform::FromJson(*text, board)) {
    const auto aside = platform::KeepAside(path);
    platform::log::Warn("{}: not read: {}{}", path.string(), *error,
                        aside ? "; kept as " + aside->string() : "");
    return std::nullopt;
  }
  return board;
}

bool WriteBoardFile(const std::filesystem::path& path, const PlatformsData& board) {
  return platform::WriteFileAtomic(path, platform::ToJson(board));
}

KELVARRA_REGISTER_TYPE(Place) {
  t.Field("PlaceIndex", &Place::PlaceIndex);
  t.Field("Towerlevel", &Place::Towerlevel);
}

KELVARRA_REGISTER_TYPE(PlatformsData) {
  t.Field("PlatformTower", &PlatformsData::PlatformTower);
}

}  // namespace game

#include "game/board/board_file.h"

#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/file_io.h"

#include <system_error>

namespace game {

namespace {

// The board in the file at `path`; nothing when it cannot be read or parsed, with the reason in
// `problem` and a rejected file kept aside.
std::optional<PlatformsData> Parse(const std::filesystem::path& path, std::string& problem) {
  const std::optional<std::string> text = platform::ReadFile(path);
  if (!text) {
    problem = "cannot be read";
    return std::nullopt;
  }
  PlatformsData board;
  if (auto error = platform::FromJson(*text, board)) {
    const auto aside = platform::KeepAside(path);
    problem = "not read: " + *error + (aside ? "; kept as " + aside->string() : "");
    return std::nullopt;
  }
  return board;
}

// Gives the file about to be replaced a second name, the previous version: a link to the same
// bytes where the file system allows one, else a copy. The file itself stays in place
// throughout, so a crash at any moment leaves a readable board.
void KeepAsPrevious(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return;
  const std::filesystem::path previous = PreviousBoardFilePath(path);
  std::filesystem::remove(previous, error);
  std::filesystem::create_hard_link(path, previous, error);
  if (!error) return;
  if (const std::optional<std::string> text = platform::ReadFile(path)) {
    platform::WriteFileAtomic(previous, *text);
  }
}

}  // namespace

std::filesystem::path BoardFilePath(const platform::Engine& engine) {
  return engine.Service<platform::DataDirectory>().File(kSaveFileName);
}

std::filesystem::path PreviousBoardFilePath(const std::filesystem::path& path) {
  return path.string() + ".previous";
}

std::optional<PlatformsData> ReadBoardFile(const std::filesystem::path& path) {
  if (!platform::FileExists(path)) return std::nullopt;
  std::string problem;
  if (std::optional<PlatformsData> board = Parse(path, problem)) return board;

  const std::filesystem::path previous = PreviousBoardFilePath(path);
  std::string previousProblem = "missing";
  std::optional<PlatformsData> older;
  if (platform::FileExists(previous)) older = Parse(previous, previousProblem);
  if (!older) {
    platform::log::Warn("{}: {}; no previous version to restore ({}: {})", path.string(), problem,
                        previous.string(), previousProblem);
    return std::nullopt;
  }
  // The previous version goes back in place, so that every reader of this start finds the same
  // board and the next save keeps it as the previous version again.
  if (const std::optional<std::string> text = platform::ReadFile(previous)) {
    platform::WriteFileAtomic(path, *text);
  }
  platform::log::Warn("{}: {}; the board comes from the previous version, {}", path.string(),
                      problem, previous.string());
  return older;
}

bool WriteBoardFile(const std::filesystem::path& path, const PlatformsData& board) {
  KeepAsPrevious(path);
  return platform::WriteFileAtomic(path, platform::ToJson(board));
}

// These field lists and the KELVARRA_JSON_RECORD lists are separate, so a new member has to be
// added to both.
KELVARRA_REGISTER_TYPE(Place) {
  t.Field("PlaceIndex", &Place::PlaceIndex);
  t.Field("Towerlevel", &Place::Towerlevel);
}

KELVARRA_REGISTER_TYPE(PlatformsData) {
  t.Field("PlatformTower", &PlatformsData::PlatformTower);
}

}  // namespace game

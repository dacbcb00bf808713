#pragma once
// Where the game keeps its progress, save files and settings.

#include "platform/core/engine.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The data directory, existing, or why it could not be had.
struct DataDirResult {
  // Absolute path of the directory; empty on failure.
  std::filesystem::path path;
  // What went wrong, naming the path and its source; empty on success.
  std::string error;

  bool Ok() const { return error.empty(); }
};

// The data directory: `commandLineDir` (--data-dir) when given, else $XDG_DATA_HOME/kelvarra when
// that is set to an absolute path, else $HOME/.local/share/kelvarra. Creates it with its parents.
DataDirResult ResolveDataDir(const std::optional<std::string>& commandLineDir);

// Whether files can be created in `directory` by this process: false when its permissions or a
// read-only file system refuse it.
bool IsWritableDirectory(const std::filesystem::path& directory);

// The run's data directory, for the behaviours that keep files there (the save files).
class DataDirectory : public EngineService {
 public:
  explicit DataDirectory(std::filesystem::path path, bool writable = true)
      : path_(std::move(path)), writable_(writable) {}
  const std::filesystem::path& Path() const { return path_; }
  // False when the directory is read-only: what it holds is read, nothing is saved.
  bool Writable() const { return writable_; }
  // The directory when it is read-only, which start-up says once: the writers of its files then
  // stay quiet about their failures (see ReportWriteFailure). Empty when it is writable.
  std::filesystem::path ReadOnlyDirectory() const {
    return writable_ ? std::filesystem::path() : path_;
  }
  // A file of the data directory.
  std::filesystem::path File(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  bool writable_;
};

}  // namespace platform

#include "platform/storage/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

// The environment variable's value; nothing when unset or empty.
std::optional<std::filesystem::path> Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

DataDirResult Failure(std::string error) {
  return DataDirResult{{}, std::move(error)};
}

}  // namespace

bool IsWritableDirectory(const std::filesystem::path& directory) {
  // The effective ids decide, as they do for the writes themselves; root passes unless the file
  // system is mounted read-only.
  return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

DataDirResult ResolveDataDir(const std::optional<std::string>& commandLineDir) {
  std::filesystem::path dir;
  std::string source;
  if (commandLineDir) {
    if (commandLineDir->empty()) return Failure("--data-dir: the path is empty");
    dir = *commandLineDir;
    source = "--data-dir";
  } else if (auto xdg = Env("XDG_DATA_HOME"); xdg && xdg->is_absolute()) {
    // Relative values are invalid for XDG base directories and are ignored.
    dir = *xdg / "kelvarra";
    source = "$XDG_DATA_HOME";
  } else if (auto home = Env("HOME")) {
    dir = *home / ".local" / "share" / "kelvarra";
    source = "$HOME";
  } else {
    return Failure("no data directory: neither --data-dir, $XDG_DATA_HOME nor $HOME is set");
  }

  std::error_code error;
  dir = std::filesystem::absolute(dir, error);
  if (!error) std::filesystem::create_directories(dir, error);
  if (error) {
    return Failure("data directory " + dir.string() + " (from " + source +
                   "): cannot create it: " + error.message());
  }
  if (!std::filesystem::is_directory(dir, error)) {
    return Failure("data directory " + dir.string() + " (from " + source +
                   "): exists but is not a directory");
  }
  return DataDirResult{dir.lexically_normal(), {}};
}

}  // namespace platform

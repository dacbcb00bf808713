#pragma once
// Whole-file reads and atomic whole-file replacement, for save files and settings.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The whole file's bytes; nothing when it is missing or unreadable (an unreadable file is logged).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Whether `path` names a regular file (following symbolic links).
bool FileExists(const std::filesystem::path& path);

// Replaces the file at `path` with `contents` so that a crash at any moment leaves either the old
// file or the new one, whole: writes a temporary file beside it, syncs it, renames it over the
// target and syncs the directory. On failure the temporary file is removed, the old file is left
// as it was, one line is logged and the result is false (also when only the final directory sync
// failed: the new contents are then in place but may not survive a power loss).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents);

// Renames a file that could not be read as what it should hold to "<name>.unreadable-<unix
// time>" (with "-2", "-3"... when that is taken) beside it, so that the next save does not
// overwrite it. The new path, or nothing when the rename failed (logged).
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path);

}  // namespace platform

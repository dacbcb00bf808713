#pragma once
// The fingerprint of a content folder, so that a replay is played only with the designer data it
// was recorded with.

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// 16 lower-case hex digits: the 64-bit FNV-1a hash of every regular file under `contentDir`, in
// the order of their paths relative to it, each hashed as its path, its size and its bytes. None
// (logged, naming the file) when a file cannot be read.
std::optional<std::string> ContentHash(const std::filesystem::path& contentDir);

}  // namespace app

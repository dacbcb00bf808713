/*
 * Lists the regular files under a folder, sorts their relative paths and runs one 64-bit FNV-1a
 * hash through them, so the result follows names, sizes and bytes, not where the folder lies.
 */
#include "app/runtime/content_hash.h"

#include "platform/core/fnv1a.h"
#include "platform/core/log.h"
#include "platform/storage/file_io.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace app {

std::optional<std::string> ContentHash(const std::filesystem::path& contentDir) {
  std::vector<std::string> files;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(contentDir, error), end;
       !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) {
      // Relative paths with forward slashes hash the same in another folder or on another
      // platform.
      files.push_back(std::filesystem::relative(it->path(), contentDir).generic_string());
    }
  }
  if (error) {
    platform::log::Error("{}: cannot list the content ({})", contentDir.string(), error.message());
    return std::nullopt;
  }
  // Directory iteration has no fixed order; without the sort, equal folders could hash
  // differently.
  std::sort(files.begin(), files.end());
  uint64_t hash = platform::kFnv1aOffset;
  for (const std::string& file : files) {
    const auto bytes = platform::ReadFile(contentDir / file);
    if (!bytes) {
      platform::log::Error("{}: cannot read it to fingerprint the content",
                           (contentDir / file).string());
      return std::nullopt;
    }
    // The NULs keep "a" + "bc" apart from "ab" + "c".
    hash = platform::Fnv1a64(file + '\0' + std::to_string(bytes->size()) + '\0', hash);
    hash = platform::Fnv1a64(*bytes, hash);
  }
  // Padded with zeros, so a hash of 0x2a still gives 16 digits.
  return fmt::format("{:016x}", hash);
}

}  // namespace app

#pragma once
// Kept files: save files that keep the version each write replaces, "<name>.previous", and fall
// back to it when the newest cannot be used, so that one damaged file never costs the player
// their progress. KeptFileWriter (kept_file_writer.h) writes them.

#include "platform/storage/json_record.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where the version a write replaced is kept: "<name>.previous" beside `path`.
std::filesystem::path PreviousVersionPath(const std::filesystem::path& path);

// Says why a file's text cannot be used, or nothing when it can.
using KeptFileCheck = std::function<std::optional<std::string>(const std::string& text)>;

// The text of the file at `path`, or nothing when there is none. A file that cannot be read (a
// read that fails twice, or not a regular file of bounded size: see ReadDataFile) or that `check`
// rejects is kept aside (see KeepAside), so that the next write does not overwrite what a player
// or a fix may recover; the text then comes from the previous version, which is put back in its
// place, with one warning. Nothing when neither can be used, or when the file cannot be moved
// aside (then nothing is put in its place). A missing newest file is not replaced by the previous
// version: the player may have deleted it on purpose.
std::optional<std::string> ReadKeptFile(const std::filesystem::path& path,
                                        const KeptFileCheck& check);

// A record read from a kept file, as ReadKeptFile reads text.
template <JsonRecord T>
std::optional<T> ReadKeptRecord(const std::filesystem::path& path) {
  T record;
  const auto text = ReadKeptFile(path, [&record](const std::string& candidate) {
    record = T{};
    return FromJson(candidate, record);
  });
  if (!text) return std::nullopt;
  return record;
}

}  // namespace platform

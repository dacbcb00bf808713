#pragma once
// What every fuzz target shares: its entry point, the check that stops a run on a broken
// property, and a quiet log.

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/json_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// libFuzzer calls this for every input; the corpus replay test calls it too, without libFuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace kelvarra::fuzz {

// Aborts with `what` when `holds` is false; the fuzzer keeps the input as a crash.
inline void Check(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline std::string AsText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Whether a file directly in `directory` holds exactly `bytes`: a player's file, good or bad,
// must survive somewhere (in place, as the previous version, or kept aside).
inline bool SomeFileHolds(const std::filesystem::path& directory, std::string_view bytes) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    if (const auto text = platform::ReadFile(entry.path()); text && *text == bytes) return true;
  }
  return false;
}

// The record a save left in `path`: the file must exist, read back, and be what writing that
// record gives, byte for byte (the file's own format).
template <platform::JsonRecord T>
T ReadSavedRecord(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::optional<std::string> saved = platform::ReadFile(path);
  Check(saved.has_value(), "the save left no " + name);
  T read;
  Check(!platform::FromJson(*saved, read), name + " as saved does not read back");
  Check(platform::ToJson(read) == *saved, name + " as saved is not in its format");
  return read;
}

// Bad input is what the targets feed in, so its warnings would only bury the fuzzer's output:
// the log is off from the start of every program that includes this.
inline const bool kLogSilenced = [] {
  spdlog::set_level(spdlog::level::off);
  return true;
}();

}  // namespace kelvarra::fuzz

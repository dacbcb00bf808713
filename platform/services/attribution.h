#pragma once
// Attribution: an instance for an API key, then a connect record. The key is a setting, read
// from the environment or the data directory's settings.json; it stays in memory and never
// appears in a log line, a dump or a file, only a fingerprint of it does.

#include "platform/core/engine.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A key and the setting it came from, e.g. "KELVARRA_ATTRIBUTION_KEY".
struct AttributionKey {
  std::string value;
  std::string source;
};

class Attribution : public EngineService {
 public:
  static constexpr const char* kEnvironmentVariable = "KELVARRA_ATTRIBUTION_KEY";
  static constexpr std::string_view kSettingsFileName = "settings.json";
  static constexpr std::string_view kSettingsField = "attributionKey";
  static constexpr std::string_view kFileName = "attribution.jsonl";
  static constexpr size_t kKeyLength = 32;

  explicit Attribution(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

  // The key from KELVARRA_ATTRIBUTION_KEY when it is set and not empty, else from the
  // "attributionKey" string of settings.json in `dataDir`. A settings file that cannot be read,
  // is not a regular file of bounded size (see ReadDataFile) or is not the expected JSON is
  // logged, naming the file, and gives no key.
  static std::optional<AttributionKey> ResolveKey(const std::filesystem::path& dataDir);
  // Whether `key` has the expected form: 32 characters, each A-Z or 0-9.
  static bool IsWellFormed(std::string_view key);
  // The 64-bit FNV-1a hash of `key` as 16 lower-case hex digits; stands for the key in records.
  static std::string Fingerprint(std::string_view key);

  // Makes the instance for the key the settings give; returns whether attribution is on.
  // Without a key, one log line says attribution is off.
  bool Instance();
  // Makes the instance for `key`; a key of the wrong form is refused with one log line naming
  // its source, and attribution is off.
  bool Instance(AttributionKey key);
  // With an accepted key, appends {"time":..,"key":"<fingerprint>","event":"connect"} to
  // attribution.jsonl in the data directory; without one, does nothing. Something other than a
  // regular file of bounded size in its place (a FIFO, a directory) is left alone, with one
  // warning, and nothing is written for the rest of the run.
  void Connect();

  bool On() const { return !key_.empty(); }

 private:
  std::filesystem::path dataDir_;
  std::string key_;  // empty while attribution is off
  bool writeFailureReported_ = false;
  // Something other than a data file is in the record file's place: left alone for the run.
  bool fileRefused_ = false;
};

}  // namespace platform

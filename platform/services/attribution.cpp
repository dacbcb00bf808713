/*
 * Looks for an attribution key in the environment, then in a settings file in the data directory,
 * and accepts it only if its length and characters fit. Connect then appends a JSON line carrying
 * a hash of the accepted key. Log messages give the key's source and what kind of problem it has,
 * not its text.
 */
#include "platform/services/attribution.h"

#include "platform/core/fnv1a.h"
#include "platform/core/log.h"
#include "platform/services/unix_time.h"
#include "platform/storage/file_io.h"
#include "platform/storage/json.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

// Meaningful only if the caller zeroed errno before the operation; a stream can fail without
// setting it, which gives "unknown error".
std::string ErrnoMessage() {
  return errno != 0 ? std::generic_category().message(errno) : "unknown error";
}

// An absent file or field returns nullopt silently, as having no key is normal; an unusable file
// or a value of the wrong type also logs a warning.
std::optional<AttributionKey> KeyFromSettings(const std::filesystem::path& path) {
  const DataFileRead read = ReadDataFile(path);
  if (read.outcome == DataFileRead::Outcome::kMissing) return std::nullopt;
  // Never written by the game: a FIFO or a directory in its place is left as it is.
  if (read.outcome != DataFileRead::Outcome::kRead) {
    log::Warn("{}: {}; attribution key ignored", path.string(), read.problem);
    return std::nullopt;
  }
  const std::string& text = read.contents;
  // The parser's own messages quote the text around the error, which may be the key itself,
  // so only the file and the kind of problem are reported.
  Json settings;
  if (ParseJson(text, settings, true)) {
    log::Warn("{}: not valid JSON; attribution key ignored", path.string());
    return std::nullopt;
  }
  if (!settings.is_object()) {
    log::Warn("{}: expected a JSON object, found {}; attribution key ignored", path.string(),
              settings.type_name());
    return std::nullopt;
  }
  const auto field = settings.find(Attribution::kSettingsField);
  if (field == settings.end()) return std::nullopt;
  // Messages name the JSON type found, never the value.
  if (!field->is_string()) {
    log::Warn("{}: {}: expected a string, found {}; attribution key ignored", path.string(),
              Attribution::kSettingsField, field->type_name());
    return std::nullopt;
  }
  return AttributionKey{field->get<std::string>(),
                        fmt::format("{}: {}", path.string(), Attribution::kSettingsField)};
}

}  // namespace

std::optional<AttributionKey> Attribution::ResolveKey(const std::filesystem::path& dataDir) {
  const char* fromEnvironment = std::getenv(kEnvironmentVariable);
  // A variable set to an empty string counts as unset and falls through to the file. A malformed
  // non-empty one still wins, and Instance refuses it without trying the file.
  if (fromEnvironment && *fromEnvironment != '\0')
    return AttributionKey{fromEnvironment, kEnvironmentVariable};
  return KeyFromSettings(dataDir / kSettingsFileName);
}

bool Attribution::IsWellFormed(std::string_view key) {
  if (key.size() != kKeyLength) return false;
  for (char c : key) {
    // Explicit ranges keep the test independent of the locale; lower-case letters fail.
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string Attribution::Fingerprint(std::string_view key) {
  // Zero-padded to 16 hex digits, so a hash of 0x1f is written as 000000000000001f.
  return fmt::format("{:016x}", Fnv1a64(key));
}

bool Attribution::Instance() {
  std::optional<AttributionKey> key = ResolveKey(dataDir_);
  if (!key) {
    // This path never reaches the other overload, so it has to drop an earlier key itself.
    key_.clear();
    log::Info("attribution off: no key set in {} or {}", kEnvironmentVariable, kSettingsFileName);
    return false;
  }
  return Instance(std::move(*key));
}

bool Attribution::Instance(AttributionKey key) {
  // Cleared before the check, so a refused key does not leave the previous one in use.
  key_.clear();
  if (!IsWellFormed(key.value)) {
    // The length is safe to report; the characters are not.
    const std::string found = key.value.size() != kKeyLength
                                  ? fmt::format("{} characters", key.value.size())
                                  : std::string("a character outside A-Z and 0-9");
    log::Warn(
        "attribution off: key refused from {}: expected {} upper-case letters A-Z or digits 0-9, "
        "found {}",
        key.source, kKeyLength, found);
    return false;
  }
  key_ = std::move(key.value);
  log::Info("attribution on: key from {}", key.source);
  return true;
}

void Attribution::Connect() {
  if (!On()) return;
  nlohmann::ordered_json line;
  line["time"] = UnixSeconds();
  line["key"] = Fingerprint(key_);
  line["event"] = "connect";

  const std::filesystem::path path = dataDir_ / kFileName;
  // Set once a check has refused the path, so later calls return without checking or warning
  // again.
  if (fileRefused_) return;
  // Checked before opening, because opening a FIFO for writing can block until something reads it.
  if (const auto what = NotADataFile(path)) {
    fileRefused_ = true;
    log::Warn("{}: {}; left alone, connect records are not written this run", path.string(), *what);
    return;
  }
  // Zeroed so that a failure below does not report an error left over from an earlier call.
  errno = 0;
  std::ofstream file(path, std::ios::out | std::ios::app | std::ios::binary);
  if (file.is_open()) file << line.dump() << '\n';
  // Closed before the test because buffered output may reach the file only here, and a failed
  // write then shows in the stream state.
  file.close();
  if (!file && !writeFailureReported_) {
    // Limits the log to the first failure; later calls still try to append.
    writeFailureReported_ = true;
    log::Error("{}: cannot append the connect record: {}", path.string(), ErrnoMessage());
  }
}

}  // namespace platform

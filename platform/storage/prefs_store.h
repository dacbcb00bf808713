#pragma once
// PrefsStore: the game's named integers and floats, kept in memory and in prefs.sqlite3.

#include "platform/core/engine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

class PrefsDatabase;

enum class PrefsType : uint8_t { Int, Float };

// One stored key with its type; the value of the other type is 0.
struct PrefsEntry {
  std::string key;
  PrefsType type = PrefsType::Int;
  int32_t intValue = 0;
  float floatValue = 0.0f;
};

// Named 32-bit integers and floats. Reads come from memory. Writes mark keys dirty; dirty keys
// (and a pending DeleteAll) are written in one transaction at the end of the frame, and synced to
// disk on pause, on quit and when the store is destroyed. A killed process loses at most the
// frame in progress. A frame's write does not wait for the disk: the log is folded into the
// database file on a background thread. A failed write is logged and tried again next frame.
//
// Keys are case-sensitive and absent until written. A key keeps the type it was last set with:
// reading it as the other type returns the caller's default, as if it were absent, and setting
// it with the other type replaces its type.
//
// A database file that cannot be opened, is not a database or fails its integrity check is
// renamed to prefs.sqlite3.corrupt-<unix time> (with its -wal and -shm files) and the store
// starts empty. When no database can be opened at all, the store works in memory only. In a
// directory this process cannot write to, the database is only read: its keys are loaded and
// changes are kept in memory.
class PrefsStore : public EngineService {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";

  // Opens or creates prefs.sqlite3 in `dataDir`, which must exist.
  explicit PrefsStore(const std::filesystem::path& dataDir);
  ~PrefsStore() override;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int32_t GetInt(const std::string& key, int32_t defaultValue) const;
  void SetInt(const std::string& key, int32_t value);
  // Stores the key's value (or `defaultValue` when absent) plus `delta`, held at the 32-bit
  // limits instead of wrapping; returns what was stored.
  int32_t AddInt(const std::string& key, int32_t delta, int32_t defaultValue);
  float GetFloat(const std::string& key, float defaultValue) const;
  // NaN is refused with a logged warning; the key keeps its value.
  void SetFloat(const std::string& key, float value);
  // Whether the key holds a value of either type.
  bool HasKey(const std::string& key) const;
  // Removes every key, here and (at the next flush) on disk; keys set afterwards are kept.
  void DeleteAll();

  // Every key with its type and value, sorted by key; for state dumps.
  std::vector<PrefsEntry> Entries() const;

  // Writes pending changes now and syncs them to disk.
  void Flush();

  const std::filesystem::path& FilePath() const { return filePath_; }
  // Whether changes reach disk; false when no database could be opened or the directory is
  // read-only.
  bool IsPersistent() const { return database_ != nullptr; }

  // Writes the frame's changes, when there are any.
  void OnFrameEnd() override;
  // Writes and syncs pending changes when the application is paused.
  void OnAppPause(bool paused) override;
  // Writes and syncs pending changes and folds the write-ahead log into the database file.
  void OnAppQuit() override;

 private:
  enum class Sync { Frame, Durable, Quit };

  void Open();
  void Set(PrefsEntry entry);
  void Write(Sync sync);

  std::filesystem::path filePath_;
  std::unique_ptr<PrefsDatabase> database_;
  std::unordered_map<std::string, PrefsEntry> entries_;
  std::unordered_set<std::string> dirtyKeys_;
  bool deleteAllPending_ = false;
  // Frame writes whose data may still be only in the operating system's cache.
  bool unsyncedWrites_ = false;
  // Set while writes fail, so a lasting failure is logged once.
  bool writeFailing_ = false;
};

}  // namespace platform

#pragma once
// PrefsStore: the game's named integers and floats, kept in memory and in prefs.sqlite3.

#include "platform/core/engine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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
// database file on a background thread. A failed write is logged and tried again next frame;
// one that fails at quit, the last try, is said to be lost.
//
// A write that fails for want of disk space folds the log into the database, which empties it,
// and is tried again at once; the log is kept to a few dozen pages for the same reason.
//
// Keys are case-sensitive and absent until written. A key keeps the type it was last set with:
// reading it as the other type returns the caller's default, as if it were absent (with a
// warning, once per key), and setting it with the other type replaces its type.
//
// A database file that is not a database, fails its integrity check or holds no prefs table is
// renamed to prefs.sqlite3.corrupt-<unix time> (with its -wal and -shm files) and the store
// starts empty. A database another process holds works in memory only. One that cannot be used
// and must not be replaced (a directory or link in the place of the file or its -wal or -shm, no
// permission, an I/O error) leaves the store in memory with a StartError. In a directory this
// process cannot write to, and for a table that would not keep writes as they are made, the
// database is only read: its keys are loaded and changes are kept in memory.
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
  // One line naming the file, when the store's file cannot be used and must not be replaced;
  // the game then refuses to start with it (the store does not log it).
  const std::optional<std::string>& StartError() const { return startError_; }

  // Writes the frame's changes, when there are any.
  void OnFrameEnd() override;
  // Writes and syncs pending changes when the application is paused.
  void OnAppPause(bool paused) override;
  // Writes and syncs pending changes and folds the write-ahead log into the database file.
  void OnAppQuit() override;

 private:
  enum class Sync { Frame, Durable, Quit };

  void Open();
  // Takes the rows read from the file; a key read twice keeps the later row.
  void Load(std::vector<PrefsEntry> entries);
  // The entry of `key` when it holds `type`; warns once when it holds the other.
  const PrefsEntry* Find(const std::string& key, PrefsType type) const;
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
  // Set by a quit, cleared by any other flush.
  bool quitDone_ = false;
  std::optional<std::string> startError_;
  // Keys read as the type they do not hold, warned about once each.
  mutable std::unordered_set<std::string> typeMismatches_;
};

}  // namespace platform

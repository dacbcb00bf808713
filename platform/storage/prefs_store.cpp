/*
 * Keeps int and float preferences in a map in memory and carries changes over to a SQLite file.
 * Reads are answered from the map alone; a set updates the map and marks the key dirty, and Write
 * later sends the dirty keys as one transaction. Frame ends, pauses, quits, Flush and the
 * destructor all go through Write, differing only in how far they sync. When no database could be
 * opened for writing, database_ stays null and the same calls work on memory alone.
 */
#include "platform/storage/prefs_store.h"

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/prefs_database.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>
#include <system_error>

namespace platform {

namespace {

// Renames a damaged database and its -wal and -shm files to <name>.corrupt-<unix time> (with a
// counter when that name is taken, so no earlier copy is overwritten). Returns the new name of
// the database file, or the error.
std::string SetAside(const std::filesystem::path& path, std::string& error) {
  const std::string base = path.string();
  const std::string stamp = base + ".corrupt-" + std::to_string(std::time(nullptr));
  std::error_code code;
  std::string aside = stamp;
  // All three names are tested because the files move under one stamp, and a rename can replace an
  // existing file. If a name ending in .corrupt-1700000000 is taken, the next one tried ends in
  // .corrupt-1700000000-2.
  for (int n = 2;
       std::filesystem::exists(aside, code) || std::filesystem::exists(aside + "-wal", code) ||
       std::filesystem::exists(aside + "-shm", code);
       ++n) {
    aside = stamp + "-" + std::to_string(n);
  }
  // The database goes last: a -wal left behind would otherwise be replayed into the new file.
  for (const char* suffix : {"-wal", "-shm", ""}) {
    const std::filesystem::path from = base + suffix;
    // The side files may be absent, but a missing database file makes the rename below fail and is
    // reported.
    if (*suffix && !std::filesystem::exists(from, code)) continue;
    std::filesystem::rename(from, aside + suffix, code);
    if (code) {
      error = "cannot rename " + from.string() + ": " + code.message();
      return {};
    }
  }
  return aside;
}

}  // namespace

PrefsStore::PrefsStore(const std::filesystem::path& dataDir) : filePath_(dataDir / kFileName) {
  Open();
}

PrefsStore::~PrefsStore() {
  // Runs while database_ is still alive. After OnAppQuit with nothing changed since, this only
  // repeats the checkpoint.
  Write(Sync::Quit);
}

// Reports failures only through the log; each early return leaves database_ null, which Write
// takes as memory only.
void PrefsStore::Open() {
  using OpenStatus = PrefsDatabase::OpenStatus;
  const std::string path = filePath_.string();
  // SQLite cannot open a database for writing in a read-only directory, and nothing could be set
  // aside there: the progress it holds is read and kept in memory.
  if (!IsWritableDirectory(filePath_.parent_path())) {
    PrefsDatabase::OpenResult read = PrefsDatabase::ReadOnly(filePath_);
    if (read.status != OpenStatus::Ok) {
      log::Warn("prefs: cannot read {} ({}); starting with defaults", path, read.message);
      return;
    }
    if (!read.message.empty()) log::Warn("prefs: {}: {}", path, read.message);
    log::Info("prefs: read {} keys from {}, a read-only directory; changes are kept in memory",
              read.entries.size(), path);
    for (PrefsEntry& entry : read.entries) {
      // The entry keeps its own key as well, since Entries sorts by it and the database binds it
      // when writing.
      std::string key = entry.key;
      entries_.emplace(std::move(key), std::move(entry));
    }
    return;
  }
  PrefsDatabase::OpenResult opened = PrefsDatabase::Open(filePath_);
  if (opened.status == OpenStatus::Damaged) {
    std::string error;
    const std::string aside = SetAside(filePath_, error);
    if (aside.empty()) {
      log::Error(
          "prefs: {} is damaged ({}) and could not be set aside ({}); keeping prefs in "
          "memory only",
          path, opened.message, error);
      return;
    }
    log::Warn("prefs: {} is damaged ({}); moved it to {} and starting empty", path, opened.message,
              std::filesystem::path(aside).filename().string());
    // The old name is free now, so this creates an empty database; a second failure falls through
    // to the check below.
    opened = PrefsDatabase::Open(filePath_);
  }
  if (opened.status != OpenStatus::Ok) {
    log::Error("prefs: cannot open {} ({}); keeping prefs in memory only", path, opened.message);
    return;
  }
  if (!opened.message.empty()) log::Warn("prefs: {}: {}", path, opened.message);
  database_ = std::move(opened.database);
  for (PrefsEntry& entry : opened.entries) {
    std::string key = entry.key;
    entries_.emplace(std::move(key), std::move(entry));
  }
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t defaultValue) const {
  const auto found = entries_.find(key);
  // A value of the other type counts as missing; nothing is converted.
  if (found == entries_.end() || found->second.type != PrefsType::Int) return defaultValue;
  return found->second.intValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  const auto found = entries_.find(key);
  if (found == entries_.end() || found->second.type != PrefsType::Float) return defaultValue;
  return found->second.floatValue;
}

// A missing key, or one holding a float, starts from `defaultValue`: with default 10 and delta 5,
// 15 is stored as an int.
int32_t PrefsStore::AddInt(const std::string& key, int32_t delta, int32_t defaultValue) {
  const int32_t sum = SaturatingAdd(GetInt(key, defaultValue), delta);
  SetInt(key, sum);
  return sum;
}

void PrefsStore::SetInt(const std::string& key, int32_t value) {
  // The field that the type does not use is zeroed, because Set compares both.
  Set(PrefsEntry{key, PrefsType::Int, value, 0.0f});
}

void PrefsStore::SetFloat(const std::string& key, float value) {
  // SQLite stores NaN as NULL, which the table refuses; it would fail every later write.
  if (std::isnan(value)) {
    log::Warn("prefs: SetFloat(\"{}\"): NaN is not stored", key);
    return;
  }
  Set(PrefsEntry{key, PrefsType::Float, 0, value});
}

void PrefsStore::Set(PrefsEntry entry) {
  const auto found = entries_.find(entry.key);
  if (found != entries_.end()) {
    PrefsEntry& current = found->second;
    // Bit equality, so that 0.0 and -0.0 are different values.
    if (current.type == entry.type && current.intValue == entry.intValue &&
        std::bit_cast<uint32_t>(current.floatValue) == std::bit_cast<uint32_t>(entry.floatValue))
      return;
    // Marked before the move below, which may empty entry.key.
    dirtyKeys_.insert(entry.key);
    current = std::move(entry);
    return;
  }
  dirtyKeys_.insert(entry.key);
  std::string key = entry.key;
  entries_.emplace(std::move(key), std::move(entry));
}

bool PrefsStore::HasKey(const std::string& key) const {
  return entries_.contains(key);
}

void PrefsStore::DeleteAll() {
  entries_.clear();
  // Write looks up each dirty key with at(), which throws for a key no longer in entries_. Keys
  // set after this call become dirty again and are stored after the delete, in the same
  // transaction.
  dirtyKeys_.clear();
  deleteAllPending_ = true;
}

std::vector<PrefsEntry> PrefsStore::Entries() const {
  std::vector<PrefsEntry> entries;
  entries.reserve(entries_.size());
  for (const auto& [key, entry] : entries_)
    entries.push_back(entry);
  std::sort(entries.begin(), entries.end(),
            [](const PrefsEntry& a, const PrefsEntry& b) { return a.key < b.key; });
  return entries;
}

void PrefsStore::Flush() {
  Write(Sync::Durable);
}

void PrefsStore::OnFrameEnd() {
  Write(Sync::Frame);
}

void PrefsStore::OnAppPause(bool paused) {
  if (paused) Write(Sync::Durable);
}

void PrefsStore::OnAppQuit() {
  Write(Sync::Quit);
}

void PrefsStore::Write(Sync sync) {
  if (!database_) return;

  if (deleteAllPending_ || !dirtyKeys_.empty()) {
    // These point into entries_, which does not change until the database call returns.
    std::vector<const PrefsEntry*> changed;
    changed.reserve(dirtyKeys_.size());
    for (const std::string& key : dirtyKeys_)
      changed.push_back(&entries_.at(key));
    const auto databaseSync =
        sync == Sync::Frame ? PrefsDatabase::Sync::Normal : PrefsDatabase::Sync::Full;
    if (auto error = database_->Write(deleteAllPending_, changed, databaseSync)) {
      // The changes stay pending and are tried again at the next flush.
      if (!writeFailing_) {
        log::Error("prefs: {}: cannot write {} changed keys{}: {}; will retry", filePath_.string(),
                   changed.size(), deleteAllPending_ ? " and a delete-all" : "", *error);
      }
      // Silences further errors until a write succeeds, so a lasting failure is not logged each
      // frame.
      writeFailing_ = true;
      return;
    }
    if (writeFailing_) log::Info("prefs: {}: pending changes written", filePath_.string());
    writeFailing_ = false;
    dirtyKeys_.clear();
    deleteAllPending_ = false;
    // A fully synced commit also syncs the earlier frames' part of the log.
    unsyncedWrites_ = sync == Sync::Frame;
  }

  // Quitting checkpoints even with nothing pending, and truncates the log. A pause does so only if
  // frame commits are not yet synced: a value committed at frame end, then a pause with no new
  // change, needs the checkpoint, while a pause that itself commits a change has just cleared the
  // flag. A failed checkpoint leaves the flag set, so the next durable write tries again.
  if (sync == Sync::Quit || (sync == Sync::Durable && unsyncedWrites_)) {
    if (auto error = database_->Checkpoint(sync == Sync::Quit)) {
      log::Warn("prefs: {}: {}", filePath_.string(), *error);
    } else {
      unsyncedWrites_ = false;
    }
  }
}

}  // namespace platform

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

void PrefsStore::Open() {
  using OpenStatus = PrefsDatabase::OpenStatus;
  const std::string path = filePath_.string();
  auto refuse = [&](const std::string& why) {
    startError_ = "prefs: cannot open " + path + ": " + why +
                  "; not starting, so that the progress it holds is not replaced";
  };
  // SQLite cannot open a database for writing in a read-only directory, and nothing could be set
  // aside there: the progress it holds is read and kept in memory.
  if (!IsWritableDirectory(filePath_.parent_path())) {
    PrefsDatabase::OpenResult read = PrefsDatabase::ReadOnly(filePath_);
    if (read.status == OpenStatus::Unusable) return refuse(read.message);
    if (read.status != OpenStatus::Ok) {
      log::Warn("prefs: cannot read {} ({}); starting with defaults", path, read.message);
      return;
    }
    if (!read.message.empty()) log::Warn("prefs: {}: {}", path, read.message);
    log::Info("prefs: read {} keys from {}, a read-only directory; changes are kept in memory",
              read.entries.size(), path);
    Load(std::move(read.entries));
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
    opened = PrefsDatabase::Open(filePath_);
  }
  switch (opened.status) {
    case OpenStatus::Ok:
      if (!opened.message.empty()) log::Warn("prefs: {}: {}", path, opened.message);
      database_ = std::move(opened.database);
      break;
    case OpenStatus::RefusesWrites:
      log::Warn("prefs: {}: {}; its progress is read, changes are kept in memory and not saved",
                path, opened.message);
      break;
    case OpenStatus::Unusable:
      return refuse(opened.message);
    case OpenStatus::Damaged:
    case OpenStatus::Locked:
      log::Error("prefs: cannot open {} ({}); keeping prefs in memory only", path, opened.message);
      return;
  }
  Load(std::move(opened.entries));
}

void PrefsStore::Load(std::vector<PrefsEntry> entries) {
  for (PrefsEntry& entry : entries) {
    std::string key = entry.key;
    entries_.insert_or_assign(std::move(key), std::move(entry));
  }
}

const PrefsEntry* PrefsStore::Find(const std::string& key, PrefsType type) const {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  if (found->second.type == type) return &found->second;
  if (typeMismatches_.insert(key).second) {
    auto name = [](PrefsType t) { return t == PrefsType::Int ? "an int" : "a float"; };
    log::Warn("prefs: {}: \"{}\" holds {} but is read as {}; reading the default instead",
              filePath_.string(), key, name(found->second.type), name(type));
  }
  return nullptr;
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t defaultValue) const {
  const PrefsEntry* entry = Find(key, PrefsType::Int);
  return entry ? entry->intValue : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  const PrefsEntry* entry = Find(key, PrefsType::Float);
  return entry ? entry->floatValue : defaultValue;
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
    log::Warn("prefs: {}: SetFloat(\"{}\"): NaN is not stored", filePath_.string(), key);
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
  const bool pending = deleteAllPending_ || !dirtyKeys_.empty();
  // The destructor after OnAppQuit finds nothing left to do.
  if (!database_ || (sync == Sync::Quit && quitDone_ && !pending)) return;
  quitDone_ = sync == Sync::Quit;

  bool lostAtQuit = false;
  if (pending) {
    std::vector<const PrefsEntry*> changed;
    changed.reserve(dirtyKeys_.size());
    for (const std::string& key : dirtyKeys_)
      changed.push_back(&entries_.at(key));
    const auto databaseSync =
        sync == Sync::Frame ? PrefsDatabase::Sync::Normal : PrefsDatabase::Sync::Full;
    using Kind = PrefsDatabase::WriteError::Kind;
    auto error = database_->Write(deleteAllPending_, changed, databaseSync);
    // On a full disk the log may hold the room left: folded into the database, it is emptied.
    if (error && error->kind == Kind::NoSpace) {
      database_->Checkpoint(true);
      error = database_->Write(deleteAllPending_, changed, databaseSync);
    }
    if (error) {
      const std::string what = std::to_string(changed.size()) + " changed keys" +
                               (deleteAllPending_ ? " and a delete-all" : "");
      if (error->kind == Kind::Refused) {
        // The table takes no write of this shape, now or later: the game plays on from memory.
        log::Warn(
            "prefs: {}: the prefs table refuses writes ({}); changes are kept in memory and "
            "not saved",
            filePath_.string(), error->message);
        database_.reset();
        return;
      }
      if (sync != Sync::Quit) {
        // The changes stay pending and are tried again at the next flush.
        if (!writeFailing_) {
          log::Error("prefs: {}: cannot write {}: {}; will retry", filePath_.string(), what,
                     error->message);
        }
        writeFailing_ = true;
        return;
      }
      // The quit was the last try.
      log::Error("prefs: {}: cannot write {} at quit: {}; these changes are lost",
                 filePath_.string(), what, error->message);
      lostAtQuit = true;
    } else if (writeFailing_) {
      log::Info("prefs: {}: pending changes written", filePath_.string());
    }
    writeFailing_ = false;
    dirtyKeys_.clear();
    deleteAllPending_ = false;
    // A fully synced commit also syncs the earlier frames' part of the log.
    unsyncedWrites_ = sync == Sync::Frame;
  }

  if (sync == Sync::Quit || (sync == Sync::Durable && unsyncedWrites_)) {
    if (auto error = database_->Checkpoint(sync == Sync::Quit)) {
      // A quit that lost its write has said so; the checkpoint fails for the same reason.
      if (!lostAtQuit) log::Warn("prefs: {}: {}", filePath_.string(), *error);
    } else {
      unsyncedWrites_ = false;
    }
  }
}

}  // namespace platform

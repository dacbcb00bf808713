#include "platform/storage/wal_checkpointer.h"

#include "platform/core/log.h"

#include <sqlite3.h>

#include <string_view>
#include <utility>

namespace platform {

namespace {

constexpr int kWriterWaitMilliseconds = 1000;

// Whether the connection works on the write-ahead log. A connection learns the journal mode when
// it first reads the file; until then its checkpoints do nothing.
bool InWalMode(sqlite3* db) {
  sqlite3_stmt* pragma = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &pragma, nullptr) == SQLITE_OK &&
      sqlite3_step(pragma) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(pragma, 0));
    wal = mode && std::string_view(mode) == "wal";
  }
  sqlite3_finalize(pragma);
  return wal;
}

// The whole log into the database file, waiting up to a second for a writer elsewhere.
std::optional<std::string> WalCheckpoint(sqlite3* db, bool truncate) {
  const int mode = truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_FULL;
  if (sqlite3_wal_checkpoint_v2(db, nullptr, mode, nullptr, nullptr) != SQLITE_OK)
    return std::string("checkpoint: ") + sqlite3_errmsg(db);
  return std::nullopt;
}

}  // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::Start(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      !InWalMode(db)) {
    sqlite3_close(db);
    return nullptr;
  }
  // Only checkpoints that wait for the writer (CheckpointNow) use it; passive ones never wait.
  sqlite3_busy_timeout(db, kWriterWaitMilliseconds);
  return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db, path.string()));
}

void WalCheckpointer::CheckpointPassively() {
  const int code =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // Busy means a connection elsewhere is checkpointing the same file.
  if (code == SQLITE_BUSY) return;
  if (code != SQLITE_OK && !failing_)
    log::Warn("prefs: {}: background checkpoint failed: {}", path_, sqlite3_errmsg(db_));
  failing_ = code != SQLITE_OK;
}

#ifdef KELVARRA_NO_THREADS

WalCheckpointer::WalCheckpointer(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

WalCheckpointer::~WalCheckpointer() {
  sqlite3_close(db_);
}

void WalCheckpointer::Request() {
  CheckpointPassively();
}

void WalCheckpointer::CatchUp() {
  // Frames still held by a reader elsewhere stay in the log; a later commit tries again.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::optional<std::string> WalCheckpointer::CheckpointNow(bool truncate) {
  return WalCheckpoint(db_, truncate);
}

#else

WalCheckpointer::WalCheckpointer(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), thread_([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  sqlite3_close(db_);
}

void WalCheckpointer::Request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void WalCheckpointer::CatchUp() {
  std::lock_guard checkpointing(checkpointing_);
  // Frames still held by a reader elsewhere stay in the log; a later commit tries again.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::optional<std::string> WalCheckpointer::CheckpointNow(bool truncate) {
  std::lock_guard checkpointing(checkpointing_);
  return WalCheckpoint(db_, truncate);
}

void WalCheckpointer::Run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return requested_ || stopping_; });
      if (stopping_) return;
      requested_ = false;
    }
    std::lock_guard checkpointing(checkpointing_);
    CheckpointPassively();
  }
}

#endif

}  // namespace platform

#include "platform/storage/wal_checkpointer.h"

#include "platform/core/log.h"

#include <sqlite3.h>

#include <string_view>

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
  return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db));
}

WalCheckpointer::WalCheckpointer(sqlite3* db) : db_(db), thread_([this] { Run(); }) {}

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
  const int mode = truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_FULL;
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr) != SQLITE_OK)
    return std::string("checkpoint: ") + sqlite3_errmsg(db_);
  return std::nullopt;
}

void WalCheckpointer::Run() {
  bool failing = false;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return requested_ || stopping_; });
      if (stopping_) return;
      requested_ = false;
    }
    // A passive checkpoint never waits for the writer; what is committed meanwhile is left for
    // the next request.
    std::lock_guard checkpointing(checkpointing_);
    const int code =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy means a connection elsewhere is checkpointing the same file.
    if (code == SQLITE_BUSY) continue;
    if (code != SQLITE_OK && !failing)
      log::Warn("prefs: background checkpoint failed: {}", sqlite3_errmsg(db_));
    failing = code != SQLITE_OK;
  }
}

}  // namespace platform

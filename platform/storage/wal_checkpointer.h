#pragma once
// WalCheckpointer: copies a database's write-ahead log into the database file through a second
// connection, on a thread of its own, so that the disk syncs a checkpoint needs never fall inside
// a frame. Used by PrefsDatabase. Built with KELVARRA_NO_THREADS (a page has one thread, and its
// files live in memory), a requested checkpoint runs at once on the calling thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#ifndef KELVARRA_NO_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

struct sqlite3;

namespace platform {

class WalCheckpointer {
 public:
  // Opens a second connection to `path`, a database already in WAL mode; null when it cannot.
  static std::unique_ptr<WalCheckpointer> Start(const std::filesystem::path& path);
  // Lets a running checkpoint finish, then stops the thread.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Asks the thread for a checkpoint of what the log holds; returns at once.
  void Request();
  // Checkpoints what the log holds on the calling thread once a background run has finished,
  // without waiting for a writer or reader elsewhere.
  void CatchUp();
  // Checkpoints the whole log on the calling thread once a background run has finished, waiting
  // up to a second for a writer elsewhere; `truncate` also empties the log file.
  std::optional<std::string> CheckpointNow(bool truncate);

 private:
  WalCheckpointer(sqlite3* db, std::string path);
  // A passive checkpoint, which never waits for the writer; what is committed meanwhile is left
  // for the next request. A failure is logged once until one succeeds again.
  void CheckpointPassively();

  sqlite3* db_;
  // The database's path, for messages.
  std::string path_;
  bool failing_ = false;
#ifndef KELVARRA_NO_THREADS
  void Run();

  // Held during every checkpoint on db_: SQLite refuses a second one at the same time.
  std::mutex checkpointing_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::thread thread_;
#endif
};

}  // namespace platform

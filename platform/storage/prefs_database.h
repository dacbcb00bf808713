#pragma once
// PrefsDatabase: the prefs table in one SQLite file. Opening checks the file, loads its rows and
// prepares the statements that every later write reuses. Used by PrefsStore only.

#include "platform/storage/prefs_store.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class WalCheckpointer;

class PrefsDatabase {
 public:
  enum class OpenStatus {
    Ok,
    // The file itself is unusable (not a database, corrupt, of another shape): set it aside.
    Damaged,
    // Something else refused (locked by another process, out of memory, missing directory).
    Refused,
  };

  struct OpenResult {
    OpenStatus status = OpenStatus::Refused;
    // Set when the status is Ok.
    std::unique_ptr<PrefsDatabase> database;
    // The stored rows, when Ok.
    std::vector<PrefsEntry> entries;
    // Why opening failed; or, when Ok, a note on rows that could not be read (skipped).
    std::string message;
  };

  // How far a write is synced before it returns.
  enum class Sync {
    // Into the write-ahead log: survives the process being killed.
    Normal,
    // Onto the disk: also survives a power loss.
    Full,
  };

  static OpenResult Open(const std::filesystem::path& path);
  // Reads the rows of the database at `path` in a directory this process cannot write to,
  // creating nothing beside it: Ok with the entries and no database, which the caller keeps in
  // memory. A missing file is Ok with no entries.
  static OpenResult ReadOnly(const std::filesystem::path& path);
  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  // One transaction: empties the table when `deleteAll`, then stores `entries`. Returns the
  // error, if any; a failed write changes nothing.
  std::optional<std::string> Write(bool deleteAll, std::span<const PrefsEntry* const> entries,
                                   Sync sync);
  // Copies the whole write-ahead log into the database file, syncing both; `truncate` also
  // empties the log file. Waits briefly for a checkpoint running in the background.
  std::optional<std::string> Checkpoint(bool truncate);

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  explicit PrefsDatabase(sqlite3* db);
  // Called by SQLite after each commit with the log's length in pages.
  static int OnCommit(void* database, sqlite3* db, const char* name, int logPages);
  // Runs a prepared statement to its end and resets it; returns the error, if any.
  std::optional<std::string> Run(sqlite3_stmt* statement);

  sqlite3* db_;
  Statement begin_;
  Statement commit_;
  Statement rollback_;
  Statement deleteAll_;
  Statement put_;
  // Null when no second connection could be opened; SQLite then checkpoints after commits.
  std::unique_ptr<WalCheckpointer> checkpointer_;
};

}  // namespace platform

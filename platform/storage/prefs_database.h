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
    // A database that cannot be used now (another process holds it, out of memory): the store
    // keeps prefs in memory and leaves the file alone.
    Locked,
    // The file cannot be used at all and must not be replaced (a directory or a link where it or
    // its -wal or -shm file should be, no permission, an I/O error): the game does not start.
    Unusable,
    // The table's rows are read, but it would not keep writes as they are made (no unique key on
    // its key column, a trigger): the entries, no database.
    RefusesWrites,
  };

  struct OpenResult {
    OpenStatus status = OpenStatus::Unusable;
    // Set when the status is Ok.
    std::unique_ptr<PrefsDatabase> database;
    // The stored rows, when Ok or RefusesWrites, in the table's order: of a key stored twice, the
    // later row is the newer.
    std::vector<PrefsEntry> entries;
    // Why opening failed or writes are refused; or, when Ok, a note on rows that could not be
    // read (skipped).
    std::string message;
  };

  struct WriteError {
    enum class Kind {
      // The disk or the file size limit is full, or a write failed as it does then: a
      // checkpoint may free room for a retry.
      NoSpace,
      // The table refuses the rows (a constraint, a trigger, a column type): retrying won't help.
      Refused,
      // Anything else (locked by another process, an I/O error): worth retrying later.
      Other,
    };
    Kind kind = Kind::Other;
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
  std::optional<WriteError> Write(bool deleteAll, std::span<const PrefsEntry* const> entries,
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
  std::optional<WriteError> Run(sqlite3_stmt* statement);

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

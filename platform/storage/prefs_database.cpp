#include "platform/storage/prefs_database.h"

#include "platform/storage/wal_checkpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
// Log length that asks for a background checkpoint, after which the log starts over: 64 KiB of
// 4 KiB pages. Far below SQLite's default of 1000, since on a nearly full disk the log's file
// takes what room is left.
constexpr int kCheckpointPages = 16;
// Log length at which the frame checkpoints itself (see OnCommit).
constexpr int kMaxLogPages = 2 * kCheckpointPages;
// What the log file is cut back to when it starts over after a commit that made it longer.
constexpr int kLogSizeLimitBytes = kMaxLogPages * 4096;
// How long opening, or a sync at pause or quit, waits for a lock held elsewhere.
constexpr int kDurableWaitMilliseconds = 1000;

using OpenStatus = PrefsDatabase::OpenStatus;

// `text` with its line breaks and other control characters as spaces: messages quote the file's
// own text (keys, names, constraint expressions, trigger messages) and stay one line each.
std::string OneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c >= 0 && c < ' '; }, ' ');
  return line;
}

std::string ErrorText(sqlite3* db, const char* step) {
  return std::string(step) + ": " + OneLine(sqlite3_errmsg(db));
}

// A text column; empty for NULL.
std::string_view TextColumn(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text) return {};
  return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// What a failure code says of the file: damaged, held by another process for now, or unusable
// in its surroundings.
OpenStatus StatusOf(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return OpenStatus::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
      return OpenStatus::Locked;
    default:
      return OpenStatus::Unusable;
  }
}

// Why `path`, its -wal or its -shm file cannot be the store's, or nothing. SQLite follows a link
// in place of the database (its log then sits beside the target) but opens no log or index
// through a link, and fails on a directory or device with an error that says nothing of which
// file it met.
std::optional<std::string> SpecialFileProblem(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  auto kind = [](fs::file_type type) -> std::string {
    switch (type) {
      case fs::file_type::directory:
        return "a directory";
      case fs::file_type::symlink:
        return "a symbolic link";
      case fs::file_type::fifo:
        return "a named pipe";
      case fs::file_type::socket:
        return "a socket";
      case fs::file_type::block:
      case fs::file_type::character:
        return "a device";
      default:
        return "not a regular file";
    }
  };
  std::error_code ignored;
  const fs::file_status target = fs::status(path, ignored);
  fs::path base = path;
  if (fs::exists(target)) {
    if (!fs::is_regular_file(target))
      return path.string() + " is " + kind(target.type()) + ", not a file";
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (!error) base = std::move(real);
  } else if (fs::is_symlink(fs::symlink_status(path, ignored))) {
    return path.string() + " is a symbolic link to nothing";
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path beside = base.string() + suffix;
    const fs::file_status status = fs::symlink_status(beside, ignored);
    if (fs::exists(status) && !fs::is_regular_file(status))
      return beside.string() + " is " + kind(status.type()) + ", not a file";
  }
  return std::nullopt;
}

// The first column of the first row `sql` gives, or nothing.
std::optional<std::string> FirstValue(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::optional<std::string> value;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = std::string(TextColumn(statement, 0));
  }
  sqlite3_finalize(statement);
  return value;
}

// Why the prefs table would not keep writes as they are made, or nothing: a key stays one row
// only under a unique index on the key column alone that compares bytes, and a trigger may
// refuse, drop or change a write. Constraints on the values show at the first write.
std::optional<std::string> TableRefusesWrites(sqlite3* db) {
  if (auto trigger = FirstValue(db,
                                "SELECT name FROM sqlite_master"
                                " WHERE type = 'trigger' AND lower(tbl_name) = 'prefs'")) {
    return "the prefs table has a trigger (\"" + OneLine(*trigger) + "\")";
  }
  // A count, so that a query this SQLite cannot run finds nothing wrong rather than no index.
  const auto uniqueKeys = FirstValue(db,
                                     "SELECT count(*) FROM pragma_index_list('prefs') AS i"
                                     " WHERE i.\"unique\" AND NOT i.partial"
                                     " AND (SELECT count(*) FROM pragma_index_xinfo(i.name)"
                                     "      WHERE key) = 1"
                                     " AND (SELECT count(*) FROM pragma_index_xinfo(i.name)"
                                     "      WHERE key AND lower(name) = 'key'"
                                     "      AND coll = 'BINARY') = 1");
  if (uniqueKeys == "0") return "the prefs table has no unique index on its key column";
  return std::nullopt;
}

// What a failed write's error says about retrying it.
PrefsDatabase::WriteError::Kind KindOf(sqlite3* db) {
  using Kind = PrefsDatabase::WriteError::Kind;
  const int code = sqlite3_extended_errcode(db);
  // A file size limit fails a write with an I/O error, as may a disk that fills during one.
  if (code == SQLITE_IOERR_WRITE) return Kind::NoSpace;
  switch (code & 0xff) {
    case SQLITE_FULL:
      return Kind::NoSpace;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
      return Kind::Refused;
    default:
      return Kind::Other;
  }
}

// Whether a non-empty file lacks the header SQLite writes. Checked before SQLite opens the file,
// since SQLite deletes the -wal and -shm files beside a file it cannot read.
bool HasForeignHeader(const std::filesystem::path& path) {
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  char header[kMagic.size()];
  std::ifstream file(path, std::ios::binary);
  file.read(header, sizeof header);
  const auto count = static_cast<size_t>(file.gcount());
  return count > 0 && std::string_view(header, count) != kMagic;
}

// While set, closing the connection leaves the file and its -wal as they are: no checkpoint
// into a file that may be damaged, no deleting of its log.
void KeepFilesOnClose(sqlite3* db, bool keep) {
  int flag = keep ? 1 : 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

// The value of a row read from the table, or nothing when it is not a valid int or float.
std::optional<PrefsEntry> ReadRow(sqlite3_stmt* select) {
  PrefsEntry entry;
  entry.key = TextColumn(select, 0);
  const std::string_view type = TextColumn(select, 1);
  const int valueType = sqlite3_column_type(select, 2);
  if (type == kTypeInt && valueType == SQLITE_INTEGER) {
    const sqlite3_int64 value = sqlite3_column_int64(select, 2);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
      return std::nullopt;
    entry.type = PrefsType::Int;
    entry.intValue = static_cast<int32_t>(value);
    return entry;
  }
  if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
    entry.type = PrefsType::Float;
    entry.floatValue = static_cast<float>(sqlite3_column_double(select, 2));
    return entry;
  }
  return std::nullopt;
}

// Steps `select` (key, type, value) to its end into `result`'s entries, noting skipped rows in
// its message. The last step's code: SQLITE_DONE when every row was read.
int ReadRows(sqlite3_stmt* select, PrefsDatabase::OpenResult& result) {
  size_t skipped = 0;
  std::string firstSkipped;
  int code;
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    if (auto entry = ReadRow(select)) {
      result.entries.push_back(std::move(*entry));
    } else if (skipped++ == 0) {
      firstSkipped = OneLine(TextColumn(select, 0));
    }
  }
  if (skipped > 0) {
    result.message = "skipped " + std::to_string(skipped) +
                     " rows that hold no int or float (first: \"" + firstSkipped + "\")";
  }
  return code;
}

// A file: URI naming `path`, with the characters that URIs give a meaning escaped.
std::string FileUri(const std::filesystem::path& path) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(c >> 4) & 0xf];
      uri += kHex[c & 0xf];
    } else {
      uri += c;
    }
  }
  return uri;
}

// Opens `uri` read-only, checks it and reads its rows into `result`; the failing code, or
// SQLITE_OK.
int ReadOnlyAttempt(const std::string& uri, PrefsDatabase::OpenResult& result) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  const char* step = "open";
  sqlite3_stmt* statement = nullptr;
  if (code == SQLITE_OK) {
    step = "integrity check";
    code = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
      const std::string_view verdict = TextColumn(statement, 0);
      code = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
      if (code != SQLITE_OK) result.message = "integrity check: " + OneLine(verdict);
    }
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  if (code == SQLITE_OK) {
    step = "read";
    code = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &statement, nullptr);
    if (code == SQLITE_OK) code = ReadRows(statement, result);
    if (code == SQLITE_DONE) code = SQLITE_OK;
    sqlite3_finalize(statement);
  }
  if (code != SQLITE_OK && result.message.empty())
    result.message = db ? ErrorText(db, step) : std::string(step) + ": out of memory";
  sqlite3_close(db);
  return code;
}

}  // namespace

void PrefsDatabase::StatementDeleter::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::filesystem::path& path) {
  OpenResult result;
  if (auto problem = SpecialFileProblem(path)) {
    result.message = *problem;
    return result;
  }
  if (HasForeignHeader(path)) {
    result.status = OpenStatus::Damaged;
    result.message = "not a database";
    return result;
  }

  sqlite3* db = nullptr;
  int code =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The object owns the connection from here on, also when opening fails.
  std::unique_ptr<PrefsDatabase> database(new PrefsDatabase(db));
  // `damaged` marks a failure that says the file is not ours whatever its code.
  auto fail = [&](int failure, const char* step, bool damaged = false) {
    result.status = damaged ? OpenStatus::Damaged : StatusOf(failure);
    result.message = db ? ErrorText(db, step) : std::string(step) + ": out of memory";
    return std::move(result);
  };
  if (code != SQLITE_OK) return fail(code, "open");
  KeepFilesOnClose(db, true);
  // SQLite opens a file it may not write to for reading only, and says so at the first write.
  if (sqlite3_db_readonly(db, "main") == 1) {
    result.message = "no permission to write it";
    return result;
  }
  // Opening is no frame: it may wait for another process to let go of the file.
  sqlite3_busy_timeout(db, kDurableWaitMilliseconds);

  // The first statement reads the file's header, so a file that is not a database fails here.
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &raw, nullptr);
  Statement check(raw);
  if (code != SQLITE_OK) return fail(code, "integrity check");
  code = sqlite3_step(check.get());
  if (code != SQLITE_ROW) return fail(code, "integrity check");
  const std::string_view verdict = TextColumn(check.get(), 0);
  if (verdict != "ok") {
    result.status = OpenStatus::Damaged;
    result.message = "integrity check: " + OneLine(verdict);
    return result;
  }
  check.reset();

  const std::string setUp =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "PRAGMA journal_size_limit=" +
      std::to_string(kLogSizeLimitBytes) +
      ";"
      "CREATE TABLE IF NOT EXISTS prefs("
      "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL"
      ") WITHOUT ROWID;";
  code = sqlite3_exec(db, setUp.c_str(), nullptr, nullptr, nullptr);
  // A plain error here is a name the table needs taken by something else (a view, an index).
  if (code != SQLITE_OK) return fail(code, "set up", (code & 0xff) == SQLITE_ERROR);

  // A table of another shape fails to prepare: the file belongs to something else.
  auto prepare = [&](const char* sql, Statement& statement) {
    sqlite3_stmt* prepared = nullptr;
    const int prepareCode =
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    statement.reset(prepared);
    return prepareCode;
  };
  Statement select;
  const std::pair<const char*, Statement*> statements[] = {
      {"SELECT key, type, value FROM prefs", &select},
      {"BEGIN IMMEDIATE", &database->begin_},
      {"COMMIT", &database->commit_},
      {"ROLLBACK", &database->rollback_},
      {"DELETE FROM prefs", &database->deleteAll_},
      {"INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &database->put_},
  };
  for (const auto& [sql, statement] : statements) {
    code = prepare(sql, *statement);
    if (code != SQLITE_OK) return fail(code, "not a prefs table", (code & 0xff) == SQLITE_ERROR);
  }

  code = ReadRows(select.get(), result);
  if (code != SQLITE_DONE) return fail(code, "read");

  KeepFilesOnClose(db, false);
  if (auto refusal = TableRefusesWrites(db)) {
    result.status = OpenStatus::RefusesWrites;
    result.message = *refusal;
    return result;
  }
  sqlite3_busy_timeout(db, 0);
  // Frames must not wait for the disk syncs of a checkpoint: they run on a thread of their own.
  database->checkpointer_ = WalCheckpointer::Start(path);
  if (database->checkpointer_) sqlite3_wal_hook(db, &PrefsDatabase::OnCommit, database.get());
  result.status = OpenStatus::Ok;
  result.database = std::move(database);
  return result;
}

PrefsDatabase::OpenResult PrefsDatabase::ReadOnly(const std::filesystem::path& path) {
  OpenResult result;
  if (auto problem = SpecialFileProblem(path)) {
    result.message = *problem;
    return result;
  }
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    result.status = OpenStatus::Ok;
    return result;
  }
  if (HasForeignHeader(path)) {
    result.status = OpenStatus::Damaged;
    result.message = "not a database";
    return result;
  }
  // A database in log mode is read through its -shm file. A killed run leaves one, which SQLite
  // then reads without writing; after a clean quit there is none, and SQLite would have to create
  // it. The database file alone then holds everything, since quitting folds the log into it, and
  // is read as immutable.
  const std::string uri = FileUri(path);
  int code = ReadOnlyAttempt(uri + "?mode=ro", result);
  const int primary = code & 0xff;
  if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) {
    const std::string firstMessage = result.message;
    result = OpenResult{};
    code = ReadOnlyAttempt(uri + "?immutable=1", result);
    const std::filesystem::path log = path.string() + "-wal";
    if (code == SQLITE_OK && std::filesystem::file_size(log, ignored) > 0 && !ignored) {
      result.message = "its log " + log.filename().string() + " cannot be read without its " +
                       "-shm file (" + firstMessage + "); the changes it holds are not read";
    }
  }
  const bool damaged = (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB ||
                       ((code & 0xff) == SQLITE_ERROR && result.message.rfind("read", 0) == 0);
  result.status = code == SQLITE_OK ? OpenStatus::Ok
                  : damaged         ? OpenStatus::Damaged
                                    : StatusOf(code);
  if (code != SQLITE_OK) result.entries.clear();
  return result;
}

PrefsDatabase::PrefsDatabase(sqlite3* db) : db_(db) {}

PrefsDatabase::~PrefsDatabase() {
  checkpointer_.reset();
  for (Statement* statement : {&begin_, &commit_, &rollback_, &deleteAll_, &put_})
    statement->reset();
  sqlite3_close(db_);
}

int PrefsDatabase::OnCommit(void* database, sqlite3*, const char*, int logPages) {
  // The log starts over only once a checkpoint has caught up with the last commit. Frames that
  // come back to back (the headless runner) may never leave the background a moment to catch up,
  // so past kMaxLogPages the frame catches up itself, waiting for the disk this once. It also
  // waits for a background run in progress: skipping the catch-up then would let the log grow
  // for as long as that run takes, without bound on a slow disk.
  if (logPages >= kMaxLogPages) {
    static_cast<PrefsDatabase*>(database)->checkpointer_->CatchUp();
  } else if (logPages >= kCheckpointPages) {
    static_cast<PrefsDatabase*>(database)->checkpointer_->Request();
  }
  return SQLITE_OK;
}

std::optional<PrefsDatabase::WriteError> PrefsDatabase::Run(sqlite3_stmt* statement) {
  int code;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  std::optional<WriteError> error;
  if (code != SQLITE_DONE) error = WriteError{KindOf(db_), OneLine(sqlite3_errmsg(db_))};
  sqlite3_reset(statement);
  return error;
}

std::optional<PrefsDatabase::WriteError> PrefsDatabase::Write(
    bool deleteAll, std::span<const PrefsEntry* const> entries, Sync sync) {
  // The synchronous setting takes effect when its pragma is compiled, so it cannot be a kept
  // statement; pauses and quits are rare enough to compile it each time.
  if (sync == Sync::Full) {
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kDurableWaitMilliseconds);
  }

  std::optional<WriteError> error = Run(begin_.get());
  if (!error && deleteAll) error = Run(deleteAll_.get());
  for (size_t i = 0; !error && i < entries.size(); ++i) {
    const PrefsEntry& entry = *entries[i];
    sqlite3_stmt* put = put_.get();
    sqlite3_bind_text(put, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_STATIC);
    if (entry.type == PrefsType::Int) {
      sqlite3_bind_text(put, 2, kTypeInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(put, 3, entry.intValue);
    } else {
      sqlite3_bind_text(put, 2, kTypeFloat, -1, SQLITE_STATIC);
      sqlite3_bind_double(put, 3, entry.floatValue);
    }
    if ((error = Run(put))) error->message = "\"" + entry.key + "\": " + error->message;
  }
  if (!error) error = Run(commit_.get());
  if (error && !sqlite3_get_autocommit(db_)) Run(rollback_.get());

  if (sync == Sync::Full) {
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, 0);
  }
  return error;
}

std::optional<std::string> PrefsDatabase::Checkpoint(bool truncate) {
  if (checkpointer_) return checkpointer_->CheckpointNow(truncate);
  const int mode = truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_FULL;
  sqlite3_busy_timeout(db_, kDurableWaitMilliseconds);
  std::optional<std::string> error;
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr) != SQLITE_OK)
    error = std::string("checkpoint: ") + sqlite3_errmsg(db_);
  sqlite3_busy_timeout(db_, 0);
  return error;
}

}  // namespace platform

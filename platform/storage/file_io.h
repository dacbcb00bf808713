#pragma once
// Whole-file reads and atomic whole-file replacement, for save files and settings.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The whole file's bytes; nothing when it is missing or unreadable (an unreadable file is logged).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Whether `path` names a regular file (following symbolic links).
bool FileExists(const std::filesystem::path& path);

// The most bytes a data file of the game (a save file, settings.json, an event log) may hold.
inline constexpr uint64_t kMaxDataFileBytes = uint64_t{64} << 20;

// What reading a data file found.
struct DataFileRead {
  enum class Outcome {
    kRead,
    kMissing,
    // Something other than a regular file of at most kMaxDataFileBytes: a directory, a FIFO, a
    // device, or one too large.
    kNotADataFile,
    // A regular file whose reading failed, twice.
    kUnreadable,
  };
  Outcome outcome = Outcome::kMissing;
  std::string contents;  // with kRead
  // Otherwise, what was found: "a FIFO, not a regular file", "cannot read: Input/output error".
  std::string problem;
};

// Reads a file of the data directory: a regular file of at most kMaxDataFileBytes, following
// symbolic links. Opens without blocking, so that a FIFO in its place never waits for a writer,
// and tries a read that fails once more. Logs nothing: the caller says what it does instead.
DataFileRead ReadDataFile(const std::filesystem::path& path);

// What the file at `path` is when it cannot be a data file (see ReadDataFile), e.g. "a directory,
// not a regular file"; nothing when it is one or is missing. For files the game appends to, to
// look at before opening them, so that a FIFO is never opened to wait for a reader.
std::optional<std::string> NotADataFile(const std::filesystem::path& path);

// What follows the target's name in the names of its temporary files (see TemporaryPath).
inline constexpr const char* kTemporarySuffix = ".tmp";

// A tag for the temporary names of one writer (see TemporaryPath) that no other writer of this
// process has: a number counting up from 1.
uint64_t NewTemporaryTag();

// The temporary file beside `path` of the writer tagged `tag`, "<name>.tmp-<pid>-<tag>": a name
// no other writer uses, of this process or another, so that no write ever fills, replaces or
// renames another's temporary (a kept-file writer's spare made ahead, or a one-off write of the
// same file).
std::string TemporaryPath(const std::filesystem::path& path, uint64_t tag);

// Replaces the file at `path` with `contents` so that a crash at any moment leaves either the old
// file or the new one, whole: writes a temporary of its own beside it (see TemporaryPath), syncs
// it, renames it over the target and syncs the directory. On failure the temporary file is removed,
// the old file is left as it was, the failure is logged (see ReportWriteFailure) and the result is
// false (also when only the final directory sync failed: the new contents are then in place but
// may not survive a power loss). `readOnlyDirectory`: see ReportWriteFailure.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents,
                     const std::filesystem::path& readOnlyDirectory = {});

// Replaces the file as WriteFileAtomic does, through the temporary `temporary`, but without
// waiting for the disk: writes the temporary and renames it over the target. A killed process then
// leaves the new file whole, but a power cut may not until the new file and its directory are
// synced (see KeptFileWriter, which does). Returns the new file's descriptor, left open for that
// sync and to be closed by the caller; on failure -1, the temporary file removed, the old file left
// as it was and the failure logged.
int ReplaceFileUnsynced(const std::filesystem::path& path, const std::string& temporary,
                        std::string_view contents,
                        const std::filesystem::path& readOnlyDirectory = {});

// Writes `contents` to a new file at `temporary` beside `path`, unsynced, and returns its
// descriptor, to be closed by the caller. A file left at that name (by a killed process whose id
// this one has again) is removed first rather than truncated, as it may be a second name of a
// version kept elsewhere (see KeptFileWriter). On failure -1, nothing left behind and the failure
// logged.
int WriteFreshTemporary(const std::filesystem::path& path, const std::string& temporary,
                        std::string_view contents,
                        const std::filesystem::path& readOnlyDirectory = {});

// Creates a new, empty file at `temporary`, as WriteFreshTemporary does, for a later save to fill
// with WriteSpareTemporary: its descriptor, or -1 with errno set and nothing logged.
int CreateSpareTemporary(const std::string& temporary);

// Writes `contents` to the temporary of `path` at `temporary`, open at `fd` (see
// CreateSpareTemporary): true, or false with the temporary closed and removed and the failure
// logged.
bool WriteSpareTemporary(const std::filesystem::path& path, const std::string& temporary, int fd,
                         std::string_view contents,
                         const std::filesystem::path& readOnlyDirectory = {});

// A failed write of `path` is said once: `message` is logged as an error unless the last write of
// `path` failed too and was said already. A write that then succeeds says so (see
// ReportWriteSuccess), and the next failure is said again. Writes into `readOnlyDirectory`, a
// directory whose refusal of new files has been said already (a read-only data directory, warned
// about once at start-up: see DataDirectory::ReadOnlyDirectory), are not said at all; empty for
// none. Any thread.
void ReportWriteFailure(const std::filesystem::path& path, const std::string& message,
                        const std::filesystem::path& readOnlyDirectory = {});

// A write of `path` succeeded: one line saying it is saved again when its writes were failing.
void ReportWriteSuccess(const std::filesystem::path& path);

// Syncs the directory's entries to disk (the current directory when empty); 0, or the errno.
int SyncDirectory(const std::filesystem::path& directory);

// Renames a file that could not be read as what it should hold to "<name>.unreadable-<unix
// time>" (with "-2", "-3"... when that is taken) beside it, so that the next save does not
// overwrite it. The new path, or nothing when the rename failed (logged).
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path);

// Removes the temporary files that saves killed before their rename left in `directory`
// ("<name>.tmp-<pid>-<tag>", and "<name>.tmp" of earlier versions); not its subdirectories. Logs
// one line naming what was removed; returns the names, sorted. For start-up, before any save and
// with the directory's lock held (see DataDirLock): no other game is then writing there.
std::vector<std::string> RemoveStaleTemporaryFiles(const std::filesystem::path& directory);

}  // namespace platform

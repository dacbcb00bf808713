#include "platform/storage/file_io.h"

#include "platform/core/log.h"
#include "platform/storage/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// Writes all of `contents` to `fd`, resuming after short writes and signals; errno on failure.
int WriteAll(FileSystem& files, int fd, std::string_view contents) {
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = files.Write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return 0;
}

// Whether `name` is a temporary file of the file layer: "<name>.tmp-<pid>-<tag>", or "<name>.tmp"
// as earlier versions named them.
bool IsTemporaryName(std::string_view name) {
  constexpr std::string_view kSuffix = kTemporarySuffix;
  if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) return true;
  const size_t at = name.rfind(std::string(kSuffix) + "-");
  if (at == 0 || at == std::string_view::npos) return false;
  const std::string_view numbers = name.substr(at + kSuffix.size() + 1);
  const size_t dash = numbers.find('-');
  auto allDigits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string_view::npos && allDigits(numbers.substr(0, dash)) &&
         allDigits(numbers.substr(dash + 1));
}

int SyncDirectory(FileSystem& files, const std::filesystem::path& directory) {
  const int fd = files.Open(directory.empty() ? "." : directory.c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  const int result = files.Sync(fd) == 0 ? 0 : errno;
  files.Close(fd);
  return result;
}

// What the file layer remembers about writes that failed; guarded by its mutex.
struct WriteFailures {
  std::mutex mutex;
  // Files whose last write failed, said once.
  std::vector<std::filesystem::path> failing;
};

WriteFailures& Failures() {
  static WriteFailures failures;
  return failures;
}

}  // namespace

uint64_t NewTemporaryTag() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

std::string TemporaryPath(const std::filesystem::path& path, uint64_t tag) {
  return path.string() + kTemporarySuffix + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(tag);
}

void ReportWriteFailure(const std::filesystem::path& path, const std::string& message,
                        const std::filesystem::path& readOnlyDirectory) {
  const std::filesystem::path file = path.lexically_normal();
  // Through a file name, so that "dir/" and "dir" name the same directory.
  if (!readOnlyDirectory.empty() &&
      file.parent_path() == (readOnlyDirectory.lexically_normal() / "file").parent_path()) {
    return;
  }
  WriteFailures& failures = Failures();
  {
    std::lock_guard lock(failures.mutex);
    if (std::find(failures.failing.begin(), failures.failing.end(), file) != failures.failing.end())
      return;
    failures.failing.push_back(file);
  }
  log::Error("{} (said once until a save of it succeeds)", message);
}

void ReportWriteSuccess(const std::filesystem::path& path) {
  const std::filesystem::path file = path.lexically_normal();
  WriteFailures& failures = Failures();
  {
    std::lock_guard lock(failures.mutex);
    if (failures.failing.empty() || std::erase(failures.failing, file) == 0) return;
  }
  log::Info("{}: saved again", path.string());
}

namespace {

// Appends the rest of the file open at `fd` to `contents`, resuming after signals: 0, the errno
// of a failed read, or EFBIG as soon as `contents` would grow past `limit` bytes.
int ReadAll(FileSystem& files, int fd, std::string& contents, uint64_t limit) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = files.Read(fd, buffer, sizeof buffer);
    if (count == 0) return 0;
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (contents.size() + static_cast<uint64_t>(count) > limit) return EFBIG;
    contents.append(buffer, static_cast<size_t>(count));
  }
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  FileSystem& files = CurrentFileSystem();
  const int fd = files.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno != ENOENT) log::Warn("{}: cannot open: {}", path.string(), ErrnoText(errno));
    return std::nullopt;
  }
  std::string contents;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0)
    contents.reserve(static_cast<size_t>(info.st_size));
  const int error = ReadAll(files, fd, contents, UINT64_MAX);
  files.Close(fd);
  if (error != 0) {
    log::Warn("{}: cannot read: {}", path.string(), ErrnoText(error));
    return std::nullopt;
  }
  return contents;
}

bool FileExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

namespace {

// What `info` describes when it is not a data file (see ReadDataFile); nothing when it is one.
// The one check of every file the game reads from or appends to its data directory.
std::optional<std::string> NotADataFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) {
    if (static_cast<uint64_t>(info.st_size) <= kMaxDataFileBytes) return std::nullopt;
    return fmt::format("a file of {} bytes, more than the {} a data file may hold", info.st_size,
                       kMaxDataFileBytes);
  }
  const char* what = S_ISDIR(info.st_mode)    ? "a directory"
                     : S_ISFIFO(info.st_mode) ? "a FIFO"
                     : S_ISCHR(info.st_mode)  ? "a character device"
                     : S_ISBLK(info.st_mode)  ? "a block device"
                     : S_ISSOCK(info.st_mode) ? "a socket"
                                              : "something";
  return fmt::format("{}, not a regular file", what);
}

// One attempt of ReadDataFile.
DataFileRead ReadDataFileOnce(FileSystem& files, const std::filesystem::path& path) {
  using Outcome = DataFileRead::Outcome;
  // O_NONBLOCK: opening a FIFO for reading would wait for a writer. It changes nothing for the
  // regular files that are read.
  const int fd = files.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return {Outcome::kUnreadable, {}, "cannot open: " + ErrnoText(errno)};
  }
  DataFileRead result{Outcome::kRead, {}, {}};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result = {Outcome::kUnreadable, {}, "cannot see what it is: " + ErrnoText(errno)};
  } else if (auto what = NotADataFile(info)) {
    result = {Outcome::kNotADataFile, {}, std::move(*what)};
  } else {
    result.contents.reserve(static_cast<size_t>(info.st_size));
    // A file that grows past the limit while it is read is as much too large as one that was.
    const int error = ReadAll(files, fd, result.contents, kMaxDataFileBytes);
    if (error == EFBIG) {
      result = {
          Outcome::kNotADataFile,
          {},
          fmt::format("a file of more than the {} bytes a data file may hold", kMaxDataFileBytes)};
    } else if (error != 0) {
      result = {Outcome::kUnreadable, {}, "cannot read: " + ErrnoText(error)};
    }
  }
  files.Close(fd);
  return result;
}

}  // namespace

DataFileRead ReadDataFile(const std::filesystem::path& path) {
  FileSystem& files = CurrentFileSystem();
  DataFileRead result = ReadDataFileOnce(files, path);
  // A failed read may be a passing fault of the disk; a second failure is taken as the answer.
  if (result.outcome == DataFileRead::Outcome::kUnreadable) result = ReadDataFileOnce(files, path);
  return result;
}

std::optional<std::string> NotADataFile(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return NotADataFile(info);
}

namespace {

// Creates a new, empty file at `tempPath`: its descriptor, or -1 with errno set. A file left there
// by a killed process is removed first and made anew, never written into.
int CreateTemporary(FileSystem& files, const std::string& tempPath) {
  // O_NOFOLLOW: a link in the temporary's place must not redirect the write elsewhere.
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = files.Open(tempPath.c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST && files.Unlink(tempPath.c_str()) == 0)
    fd = files.Open(tempPath.c_str(), flags, 0644);
  return fd;
}

// Writes `contents` to the temporary open at `fd`: true, or false with the temporary closed and
// removed and the failure reported.
bool FillTemporary(FileSystem& files, const std::filesystem::path& path,
                   const std::string& tempPath, int fd, std::string_view contents,
                   const std::filesystem::path& readOnlyDirectory) {
  const int error = WriteAll(files, fd, contents);
  if (error == 0) return true;
  files.Close(fd);
  files.Unlink(tempPath.c_str());
  ReportWriteFailure(path,
                     fmt::format("{}: cannot write the new contents: {}; the old file is kept",
                                 path.string(), ErrnoText(error)),
                     readOnlyDirectory);
  return false;
}

// Creates the temporary `tempPath` beside `path` and writes `contents` to it, unsynced: its
// descriptor, or -1 with the temporary removed, the old file untouched and the failure reported.
int WriteTemporary(FileSystem& files, const std::filesystem::path& path,
                   const std::string& tempPath, std::string_view contents,
                   const std::filesystem::path& readOnlyDirectory) {
  const int fd = CreateTemporary(files, tempPath);
  if (fd < 0) {
    ReportWriteFailure(path,
                       fmt::format("{}: cannot create a temporary file to write: {}", path.string(),
                                   ErrnoText(errno)),
                       readOnlyDirectory);
    return -1;
  }
  return FillTemporary(files, path, tempPath, fd, contents, readOnlyDirectory) ? fd : -1;
}

// Writes the temporary `tempPath` beside `path` and renames it over the target. With `syncFirst`
// the temporary is synced and closed before the rename, and the result is 0; without, the result
// is its descriptor, left open for a later sync. -1 on failure: the temporary removed, the old
// file kept, the failure reported.
int ReplaceThroughTemporary(FileSystem& files, const std::filesystem::path& path,
                            const std::string& tempPath, std::string_view contents, bool syncFirst,
                            const std::filesystem::path& readOnlyDirectory) {
  const int fd = WriteTemporary(files, path, tempPath, contents, readOnlyDirectory);
  if (fd < 0) return -1;

  const char* step = "sync";
  int error = 0;
  bool open = true;
  if (syncFirst) {
    if (files.Sync(fd) != 0) error = errno;
    open = false;
    if (files.Close(fd) != 0 && error == 0) {
      step = "close";
      error = errno;
    }
  }
  if (error == 0) {
    step = "rename";
    if (files.Rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    if (open) files.Close(fd);
    files.Unlink(tempPath.c_str());
    ReportWriteFailure(path,
                       fmt::format("{}: cannot {} the new contents: {}; the old file is kept",
                                   path.string(), step, ErrnoText(error)),
                       readOnlyDirectory);
    return -1;
  }
  return syncFirst ? 0 : fd;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents,
                     const std::filesystem::path& readOnlyDirectory) {
  FileSystem& files = CurrentFileSystem();
  const std::string tempPath = TemporaryPath(path, NewTemporaryTag());
  if (ReplaceThroughTemporary(files, path, tempPath, contents, /*syncFirst=*/true,
                              readOnlyDirectory) < 0)
    return false;
  // The rename is only durable once the directory entry itself is on disk.
  const int error = SyncDirectory(files, path.parent_path());
  if (error != 0) {
    ReportWriteFailure(path,
                       fmt::format("{}: written, but cannot sync its directory: {}", path.string(),
                                   ErrnoText(error)),
                       readOnlyDirectory);
    return false;
  }
  ReportWriteSuccess(path);
  return true;
}

int ReplaceFileUnsynced(const std::filesystem::path& path, const std::string& temporary,
                        std::string_view contents, const std::filesystem::path& readOnlyDirectory) {
  return ReplaceThroughTemporary(CurrentFileSystem(), path, temporary, contents,
                                 /*syncFirst=*/false, readOnlyDirectory);
}

int WriteFreshTemporary(const std::filesystem::path& path, const std::string& temporary,
                        std::string_view contents, const std::filesystem::path& readOnlyDirectory) {
  return WriteTemporary(CurrentFileSystem(), path, temporary, contents, readOnlyDirectory);
}

int CreateSpareTemporary(const std::string& temporary) {
  return CreateTemporary(CurrentFileSystem(), temporary);
}

bool WriteSpareTemporary(const std::filesystem::path& path, const std::string& temporary, int fd,
                         std::string_view contents,
                         const std::filesystem::path& readOnlyDirectory) {
  return FillTemporary(CurrentFileSystem(), path, temporary, fd, contents, readOnlyDirectory);
}

int SyncDirectory(const std::filesystem::path& directory) {
  return SyncDirectory(CurrentFileSystem(), directory);
}

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path) {
  const std::string stamp = path.string() + ".unreadable-" + std::to_string(std::time(nullptr));
  std::filesystem::path aside = stamp;
  std::error_code code;
  for (int n = 2; std::filesystem::exists(aside, code); ++n) {
    aside = stamp + "-" + std::to_string(n);
  }
  std::filesystem::rename(path, aside, code);
  if (code) {
    log::Error("{}: cannot keep it aside as {}: {}", path.string(), aside.string(), code.message());
    return std::nullopt;
  }
  return aside;
}

std::vector<std::string> RemoveStaleTemporaryFiles(const std::filesystem::path& directory) {
  std::vector<std::string> removed;
  std::error_code error;
  std::filesystem::directory_iterator entries(directory, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    std::error_code typeError;
    if (!IsTemporaryName(name) || !entries->is_regular_file(typeError)) continue;
    if (::unlink(entries->path().c_str()) == 0) {
      removed.push_back(name);
    } else if (errno != ENOENT) {
      log::Warn("{}: cannot remove this stale temporary file: {}", entries->path().string(),
                ErrnoText(errno));
    }
  }
  if (error) log::Warn("{}: cannot list it: {}", directory.string(), error.message());
  std::sort(removed.begin(), removed.end());
  if (!removed.empty()) {
    std::string names;
    for (const std::string& name : removed)
      names += (names.empty() ? "" : ", ") + name;
    log::Info("{}: removed {} temporary files left by an interrupted save: {}", directory.string(),
              removed.size(), names);
  }
  return removed;
}

}  // namespace platform

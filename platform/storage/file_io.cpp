#include "platform/storage/file_io.h"

#include "platform/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace platform {

namespace {

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// Writes all of `contents` to `fd`, resuming after short writes and signals; errno on failure.
int WriteAll(int fd, std::string_view contents) {
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return 0;
}

// Opens a new file beside `path` that no other writer (thread or process) can be using.
int CreateTempFile(const std::filesystem::path& path, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // A file of the same name can be left over from a killed process that had the same id.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int SyncDirectory(const std::filesystem::path& directory) {
  const int fd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return result;
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) log::Warn("{}: cannot open: {}", path.string(), ErrnoText(errno));
    return std::nullopt;
  }
  std::string contents;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0)
    contents.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      log::Warn("{}: cannot read: {}", path.string(), ErrnoText(errno));
      ::close(fd);
      return std::nullopt;
    }
    contents.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return contents;
}

bool FileExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents) {
  std::string tempPath;
  const int fd = CreateTempFile(path, tempPath);
  if (fd < 0) {
    log::Error("{}: cannot create a temporary file to write: {}", path.string(), ErrnoText(errno));
    return false;
  }

  const char* step = "write";
  int error = WriteAll(fd, contents);
  if (error == 0) {
    step = "sync";
    if (::fsync(fd) != 0) error = errno;
  }
  if (::close(fd) != 0 && error == 0) {
    step = "close";
    error = errno;
  }
  if (error == 0) {
    step = "rename";
    if (::rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    ::unlink(tempPath.c_str());
    log::Error("{}: cannot {} the new contents: {}; the old file is kept", path.string(), step,
               ErrnoText(error));
    return false;
  }

  // The rename is only durable once the directory entry itself is on disk.
  error = SyncDirectory(path.parent_path());
  if (error != 0) {
    log::Error("{}: written, but cannot sync its directory: {}", path.string(), ErrnoText(error));
    return false;
  }
  return true;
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

}  // namespace platform

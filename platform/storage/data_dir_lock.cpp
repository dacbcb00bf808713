#include "platform/storage/data_dir_lock.h"

#include "platform/core/log.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#endif

namespace platform {

#ifndef __EMSCRIPTEN__

namespace {

// The process id on the lock file's first line; empty when it holds none (yet).
std::string HolderOf(int fd) {
  char text[32];
  const ssize_t count = ::pread(fd, text, sizeof text, 0);
  std::string id;
  for (ssize_t i = 0; i < count && text[i] >= '0' && text[i] <= '9'; ++i)
    id += text[i];
  return id;
}

}  // namespace

DataDirLock::DataDirLock(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kFileName;
  // O_NOFOLLOW: a link in the file's place must not redirect the pid's write elsewhere.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    // A lock needs no write access: the file another user made, or one in a read-only directory.
    fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A read-only directory without the file has no lock to take; the game says once at start-up
    // that it saves nothing there.
    if (fd < 0 && errno == ENOENT) return;
  }
  if (fd < 0) {
    log::Warn(
        "{}: cannot open it to lock the data directory: {}; a second game there would not be "
        "refused",
        file.string(), std::generic_category().message(errno));
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      const std::string holder = HolderOf(fd);
      refusal_ = directory.string() + ": another game is running on this data directory" +
                 (holder.empty() ? "" : " (process " + holder + ")") +
                 "; close it first, or play elsewhere with --data-dir DIR";
    } else {
      log::Warn("{}: cannot lock it: {}; a second game on this data directory would not be refused",
                file.string(), std::generic_category().message(error));
    }
    ::close(fd);
    return;
  }
  fd_ = fd;
  // Over the last holder's id, then cut to its length, so that the first line always holds one
  // whole id. Without it (a full disk, a file of another user's), a refusal names no process.
  const std::string id = std::to_string(::getpid()) + "\n";
  if (::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size()))
    static_cast<void>(::ftruncate(fd, static_cast<off_t>(id.size())));
}

DataDirLock::~DataDirLock() {
  // Closing the last descriptor of the open file lets go of the lock.
  if (fd_ >= 0) ::close(fd_);
}

#else

// The browser's Web Lock stands for this lock in the web build.
DataDirLock::DataDirLock(const std::filesystem::path&) {}
DataDirLock::~DataDirLock() = default;

#endif

}  // namespace platform

/*
 * Passes file operations straight to the system calls, through one process-wide pointer that
 * starts at the POSIX implementation and that a ScopedFileSystem redirects until it is destroyed.
 */
#include "platform/storage/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  int Sync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Rename(const char* from, const char* to) override { return ::rename(from, to); }
  int Link(const char* existing, const char* name) override { return ::link(existing, name); }
  int Unlink(const char* path) override { return ::unlink(path); }
  int Exchange(const char* first, const char* second) override {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE);
#else
    (void)first;
    (void)second;
    // Set by hand because no system call runs here to set it, and a result of -1 promises an
    // errno.
    errno = ENOSYS;
    return -1;
#endif
  }
};

PosixFileSystem posixFileSystem;
// Read by the thread that syncs saved files too.
std::atomic<FileSystem*> current{&posixFileSystem};

}  // namespace

// Not pure, so a replacement that leaves it alone must hand out real descriptors from Open.
ssize_t FileSystem::Read(int fd, void* data, size_t size) {
  return ::read(fd, data, size);
}

// The pointer is loaded once per call: a caller keeping the reference stays on that object even if
// the current one changes.
FileSystem& CurrentFileSystem() {
  return *current;
}

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current.load()) {
  current = &replacement;
}

// Nested scopes must end innermost first, or this puts back a replacement whose own scope is over.
ScopedFileSystem::~ScopedFileSystem() {
  current = previous_;
}

}  // namespace platform

#pragma once
// FileSystem: the system calls through which the file layer reads and changes files. The file
// layer asks for the current one once per operation; tests put a simulated disk in its place to
// stop a save at any step and see what a crash or a power cut would leave, or to fail a read.

#include <sys/types.h>

#include <cstddef>

namespace platform {

// Each call behaves as its POSIX namesake: -1 with errno set on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  // Reads pass to the system unless a test stands in (to fail them with EIO, say).
  virtual ssize_t Read(int fd, void* data, size_t size);
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  // fsync: a file's data, or a directory's entries (opened with O_DIRECTORY), reach the disk.
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  // link: a second name for the same file.
  virtual int Link(const char* existing, const char* name) = 0;
  // renameat2 with RENAME_EXCHANGE: the two names swap their files at once. Fails with EINVAL (or
  // ENOSYS) where the file system or the system cannot swap names.
  virtual int Exchange(const char* first, const char* second) = 0;
  virtual int Unlink(const char* path) = 0;
};

// The operating system's calls, unless a ScopedFileSystem stands in.
FileSystem& CurrentFileSystem();

// Replaces the file layer's system calls while it lives; for tests, while no other thread uses the
// file layer.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& replacement);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

}  // namespace platform

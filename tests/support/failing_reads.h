#pragma once
// FailingReads: the file layer's system calls as they are, except that reads of one file fail
// with EIO, as a failing disk's do, a chosen number of times. Stands in for the file layer's calls
// while it lives.

#include "platform/storage/file_system.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace kelvarra::test {

class FailingReads final : public platform::FileSystem {
 public:
  // Fails the first `failures` reads of the file at `path`; a negative count fails every one.
  FailingReads(std::filesystem::path path, int failures)
      : real_(platform::CurrentFileSystem()),
        path_(path.lexically_normal()),
        left_(failures),
        use_(*this) {}

  int Open(const char* path, int flags, mode_t mode) override {
    const int fd = real_.Open(path, flags, mode);
    std::lock_guard lock(mutex_);
    if (fd >= 0 && std::filesystem::path(path).lexically_normal() == path_) failing_.insert(fd);
    return fd;
  }
  ssize_t Read(int fd, void* data, size_t size) override {
    {
      std::lock_guard lock(mutex_);
      if (failing_.contains(fd) && left_ != 0) {
        if (left_ > 0) --left_;
        ++failed_;
        errno = EIO;
        return -1;
      }
    }
    return real_.Read(fd, data, size);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    return real_.Write(fd, data, size);
  }
  int Sync(int fd) override { return real_.Sync(fd); }
  int Close(int fd) override {
    {
      std::lock_guard lock(mutex_);
      failing_.erase(fd);
    }
    return real_.Close(fd);
  }
  int Rename(const char* from, const char* to) override { return real_.Rename(from, to); }
  int Link(const char* existing, const char* name) override { return real_.Link(existing, name); }
  int Exchange(const char* first, const char* second) override {
    return real_.Exchange(first, second);
  }
  int Unlink(const char* path) override { return real_.Unlink(path); }

  // Reads failed so far.
  int Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
  }

 private:
  platform::FileSystem& real_;
  std::filesystem::path path_;
  int left_;
  int failed_ = 0;
  std::set<int> failing_;     // descriptors open on the file
  mutable std::mutex mutex_;  // the writer of kept files calls in from its own thread
  platform::ScopedFileSystem use_;
};

}  // namespace kelvarra::test

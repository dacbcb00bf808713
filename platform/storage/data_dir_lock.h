#pragma once
// DataDirLock: one game per data directory. A running game holds an advisory lock (flock) on
// "kelvarra.lock" in its data directory for its lifetime, the file holding its process id as text
// so that a second game there can say which process has it. The system lets go of the lock when
// the process ends, however it ends; the file stays, to be locked again by the next game.
//
// The lock belongs to an open file description: a second DataDirLock of the same directory is
// refused in the same process too, as two games on one directory would lose each other's
// progress wherever they run. Without a lock to take (the web build, a read-only directory), a
// game plays as before: the web build's own lock is the browser's, and a read-only directory is
// played from memory with nothing written.

#include <filesystem>
#include <string>

namespace platform {

class DataDirLock {
 public:
  // The lock file's name in the data directory.
  static constexpr const char* kFileName = "kelvarra.lock";

  // Locks `directory` (existing) for this object's lifetime, without waiting; see Refusal.
  explicit DataDirLock(const std::filesystem::path& directory);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // Whether this object holds the lock; false also where none could be taken (see above).
  bool Held() const { return fd_ >= 0; }
  // Empty unless another game holds the directory: then one line naming the directory and that
  // game's process id, for the player.
  const std::string& Refusal() const { return refusal_; }

 private:
  int fd_ = -1;
  std::string refusal_;
};

}  // namespace platform

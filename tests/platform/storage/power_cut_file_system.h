#pragma once
// PowerCutFileSystem: the file layer's system calls, passed to the real disk while a model keeps
// what has been synced. It stops at a chosen step as if the power went: that call and every later
// one fail with EIO and do nothing. PowerOff then rewrites the directory as a disk would hold it
// after the cut: file data as of its last fsync, directory entries as of the directory's last
// fsync. What a killed process leaves is simply the real directory as it stands.

#include "platform/storage/file_system.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kelvarra::test {

class PowerCutFileSystem final : public platform::FileSystem {
 public:
  // Models the regular files of `directory` as they are now, all synced. `cutAtStep` counts from
  // 1; 0 never cuts.
  PowerCutFileSystem(std::filesystem::path directory, int cutAtStep);

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, size_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Link(const char* existing, const char* name) override;
  int Unlink(const char* path) override;
  int Exchange(const char* first, const char* second) override;

  // Runs `action` once, just before the first sync of a file's data, as another thread's work
  // would fall between two steps of a save; its own steps are counted and may be cut.
  void BeforeFirstFileSync(std::function<void()> action) {
    beforeFirstFileSync_ = std::move(action);
  }

  // From now on refuses to swap names (EINVAL, no step), as file systems without the swap do.
  void RefuseSwaps() { refusesSwaps_ = true; }
  int SwapsRefused() const { return swapsRefused_; }

  // Steps begun so far: creations or truncations, writes, syncs, renames, links, unlinks and swaps.
  int Steps() const { return steps_; }
  bool WasCut() const { return cut_; }
  // Rewrites the directory as the disk holds it after a power cut at this moment.
  void PowerOff();

 private:
  struct Inode {
    std::string data;
    std::string synced;
  };
  struct OpenFile {
    // -1 for the directory itself.
    int inode = -1;
    size_t offset = 0;
  };

  // Counts a step; false (errno EIO) from the cut on.
  bool Step();
  // The name within the directory, or empty for a path elsewhere.
  std::string NameOf(const char* path) const;

  std::filesystem::path directory_;
  int cutAtStep_;
  int steps_ = 0;
  bool cut_ = false;
  bool refusesSwaps_ = false;
  int swapsRefused_ = 0;
  std::vector<Inode> inodes_;
  // Names to inodes, as the directory is now and as its last sync left it on the disk.
  std::map<std::string, int> entries_;
  std::map<std::string, int> syncedEntries_;
  std::map<int, OpenFile> open_;
  std::function<void()> beforeFirstFileSync_;
};

}  // namespace kelvarra::test

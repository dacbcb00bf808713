/*
 * Each call goes to the real file system and, once it has succeeded, is repeated on a model in
 * memory, where names point to indexes in inodes_ and an inode holds its bytes now and as last
 * synced. Calls that change the disk pass through Step first, which counts them and fails them
 * from the cut on. Syncing a file copies its bytes to the synced side, and syncing a directory
 * copies the whole name table. PowerOff rebuilds the directory from the synced side alone, so a
 * file comes back complete only if both its data and its name were synced.
 */
#include "tests/platform/storage/power_cut_file_system.h"

#include "platform/storage/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <utility>

namespace kelvarra::test {

PowerCutFileSystem::PowerCutFileSystem(std::filesystem::path directory, int cutAtStep)
    : directory_(std::move(directory)), cutAtStep_(cutAtStep) {
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    if (!entry.is_regular_file()) continue;
    const std::string data = platform::ReadFile(entry.path()).value_or("");
    entries_[entry.path().filename().string()] = static_cast<int>(inodes_.size());
    inodes_.push_back({data, data});
  }
  syncedEntries_ = entries_;
}

// The cut step itself fails: with cutAtStep_ 3, two calls pass, the third returns false, and
// steps_ then stays at 3. The count is raised before it is compared, so 0 never matches.
bool PowerCutFileSystem::Step() {
  if (!cut_ && ++steps_ == cutAtStep_) cut_ = true;
  if (cut_) errno = EIO;
  return !cut_;
}

std::string PowerCutFileSystem::NameOf(const char* path) const {
  const std::filesystem::path file(path);
  return file.parent_path() == directory_ ? file.filename().string() : std::string();
}

int PowerCutFileSystem::Open(const char* path, int flags, mode_t mode) {
  // An open that neither creates nor truncates is not counted as a step, yet it too fails after
  // the cut.
  const bool changes = (flags & (O_CREAT | O_TRUNC)) != 0;
  if (changes ? !Step() : cut_) {
    errno = EIO;
    return -1;
  }
  const int fd = ::open(path, flags, mode);
  if (fd < 0) return fd;
  if (flags & O_DIRECTORY) {
    open_[fd] = {};
    return fd;
  }
  const std::string name = NameOf(path);
  if (name.empty()) return fd;
  auto found = entries_.find(name);
  if (found == entries_.end()) {
    // Only the current names gain the file; until a directory sync, PowerOff drops it even if its
    // data was synced.
    found = entries_.emplace(name, static_cast<int>(inodes_.size())).first;
    inodes_.emplace_back();
  }
  if (flags & O_TRUNC) inodes_[found->second].data.clear();
  open_[fd] = {found->second, 0};
  return fd;
}

ssize_t PowerCutFileSystem::Write(int fd, const void* data, size_t size) {
  if (!Step()) return -1;
  const ssize_t written = ::write(fd, data, size);
  const auto file = open_.find(fd);
  if (written > 0 && file != open_.end() && file->second.inode >= 0) {
    std::string& contents = inodes_[file->second.inode].data;
    // Writing 2 bytes at offset 0 over 6 gives end 2: nothing is resized and the last 4 bytes
    // stay.
    const size_t end = file->second.offset + static_cast<size_t>(written);
    if (contents.size() < end) contents.resize(end);
    contents.replace(file->second.offset, static_cast<size_t>(written),
                     static_cast<const char*>(data), static_cast<size_t>(written));
    file->second.offset = end;
  }
  return written;
}

int PowerCutFileSystem::Sync(int fd) {
  const auto opened = open_.find(fd);
  if (beforeFirstFileSync_ && opened != open_.end() && opened->second.inode >= 0) {
    // Taken first, so that the action runs once even if it syncs files itself.
    const std::function<void()> action = std::move(beforeFirstFileSync_);
    // A moved-from std::function may still hold its target, so it is emptied explicitly.
    beforeFirstFileSync_ = nullptr;
    action();
  }
  if (!Step()) return -1;
  const int result = ::fsync(fd);
  // Looked up again because the action may have opened or closed files.
  const auto file = open_.find(fd);
  if (result == 0 && file != open_.end()) {
    if (file->second.inode < 0) {
      syncedEntries_ = entries_;
    } else {
      Inode& inode = inodes_[file->second.inode];
      inode.synced = inode.data;
    }
  }
  return result;
}

// Descriptor numbers are reused, and opening a file outside directory_ sets no entry, so a stale
// one would take that file's writes.
int PowerCutFileSystem::Close(int fd) {
  // Closing changes nothing on the disk; the descriptor is let go of also after the cut.
  open_.erase(fd);
  return ::close(fd);
}

int PowerCutFileSystem::Rename(const char* from, const char* to) {
  if (!Step()) return -1;
  const int result = ::rename(from, to);
  const auto source = entries_.find(NameOf(from));
  if (result == 0 && source != entries_.end()) {
    // Copied out before the erase invalidates the iterator. The inode that the target name had
    // stays in inodes_, since syncedEntries_ may still point to it.
    const int inode = source->second;
    entries_.erase(source);
    entries_[NameOf(to)] = inode;
  }
  return result;
}

int PowerCutFileSystem::Link(const char* existing, const char* name) {
  if (!Step()) return -1;
  const int result = ::link(existing, name);
  const auto source = entries_.find(NameOf(existing));
  // Both names share one index, so a write through either shows under both.
  if (result == 0 && source != entries_.end()) entries_[NameOf(name)] = source->second;
  return result;
}

int PowerCutFileSystem::Unlink(const char* path) {
  if (!Step()) return -1;
  const int result = ::unlink(path);
  if (result == 0) entries_.erase(NameOf(path));
  return result;
}

int PowerCutFileSystem::Exchange(const char* first, const char* second) {
  if (refusesSwaps_) {
    ++swapsRefused_;
    errno = EINVAL;
    return -1;
  }
  if (!Step()) return -1;
  const int result = ::renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE);
  const auto a = entries_.find(NameOf(first));
  const auto b = entries_.find(NameOf(second));
  if (result == 0 && a != entries_.end() && b != entries_.end()) std::swap(a->second, b->second);
  return result;
}

void PowerCutFileSystem::PowerOff() {
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    if (entry.is_regular_file()) std::filesystem::remove(entry.path());
  }
  for (const auto& [name, inode] : syncedEntries_) {
    // A name synced without its data comes back as an empty file.
    std::ofstream(directory_ / name, std::ios::binary) << inodes_[inode].synced;
  }
}

}  // namespace kelvarra::test

#include "platform/storage/kept_file_batches.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform {

bool KeptFileBatches::MayKeepAsPrevious(const KeptFile& file) const {
  const uint64_t version = file.atPath;
  // Not this writer's (written durably, or by someone else), or synced already.
  // Kept already: a save that failed after keeping it left it at both names.
  if (version != 0 && file.atPrevious == version) return false;
  if (version == 0 || file.synced >= version) return true;
  // Saves faster than the disk: while the previous name holds a version still to sync, moving it
  // on to the next one, no nearer the disk, would only cost the frame two system calls.
  if (file.atPrevious != 0 && file.synced < file.atPrevious) return false;
  // Still to sync: the next batch syncs it before its directory. In the batch being synced: the
  // same. Written after that batch began, it could reach the disk's names before its data.
  return !batchOpen_ || version <= batchNewest_;
}

void KeptFileBatches::Add(KeptFile& file, int fd) {
  const uint64_t version = ++written_;
  file.atPath = version;
  unsynced_.push_back(WrittenVersion{version, fd, &file});
}

bool KeptFileBatches::Sync(KeptFileSpares* spares, const KeptFileList& keptFiles) {
  FileSystem& files = CurrentFileSystem();
  {
    std::lock_guard lock(mutex_);
    if (unsynced_.empty()) return durable_ == written_;
    // Versions no name holds any more are let go of, unsynced: the newest win.
    batch_.clear();
    unneeded_.clear();
    for (const WrittenVersion& version : unsynced_) {
      (version.Named() ? batch_ : unneeded_).push_back(version);
    }
    unsynced_.clear();
    std::erase_if(synced_, [this](const WrittenVersion& version) {
      if (version.Named()) return false;
      unneeded_.push_back(version);
      return true;
    });
    batchOpen_ = true;
    batchNewest_ = written_;
  }
  // The last close of a file no name holds frees it, which may wait for the disk: here rather than
  // in the frame's unlink or rename.
  for (const WrittenVersion& version : unneeded_)
    files.Close(version.fd);
  if (spares) spares->Make(mutex_, keptFiles);

  int error = 0;
  const std::filesystem::path* failed = nullptr;
  for (const WrittenVersion& version : batch_) {
    if (files.Sync(version.fd) != 0) {
      error = errno;
      failed = &version.file->names.path;
      break;
    }
  }
  // Only once every file's data is on the disk may the names that lead to it be.
  directories_.clear();
  for (const WrittenVersion& version : batch_) {
    const std::filesystem::path* directory = &version.file->names.directory;
    if (std::find_if(directories_.begin(), directories_.end(),
                     [&](const auto* seen) { return *seen == *directory; }) == directories_.end()) {
      directories_.push_back(directory);
    }
  }
  for (size_t i = 0; error == 0 && i < directories_.size(); ++i) {
    error = SyncDirectory(*directories_[i]);
    if (error != 0) failed = directories_[i];
  }

  bool logFailure = false;
  {
    std::lock_guard lock(mutex_);
    batchOpen_ = false;
    if (error == 0) {
      for (const WrittenVersion& version : batch_)
        version.file->synced = std::max(version.file->synced, version.number);
      synced_.insert(synced_.end(), batch_.begin(), batch_.end());
      durable_ = batchNewest_;
      if (failing_ && !batch_.empty()) {
        log::Info("{}: synced to disk again", batch_.front().file->names.path.string());
      }
      failing_ = false;
    } else {
      // Tried again with the next batch, ahead of what came since.
      unsynced_.insert(unsynced_.begin(), batch_.begin(), batch_.end());
      ++failedBatches_;
      logFailure = !failing_;
      failing_ = true;
    }
  }
#ifndef KELVARRA_NO_THREADS
  batchDone_.notify_all();
#endif
  if (logFailure) {
    log::Error(
        "{}: cannot sync it to disk: {}; it is in place, but a power loss may take it back "
        "to the previous version",
        failed->string(), std::generic_category().message(error));
  }
  return error == 0;
}

#ifndef KELVARRA_NO_THREADS
bool KeptFileBatches::WaitUntilDurable(std::unique_lock<std::mutex>& lock, uint64_t version,
                                       uint64_t failedBefore) {
  batchDone_.wait(lock, [&] { return durable_ >= version || failedBatches_ > failedBefore; });
  return durable_ >= version;
}
#endif

void KeptFileBatches::CloseAll(FileSystem& files) {
  for (const std::vector<WrittenVersion>* versions : {&unsynced_, &synced_}) {
    for (const WrittenVersion& version : *versions)
      files.Close(version.fd);
  }
}

}  // namespace platform

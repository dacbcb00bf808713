#pragma once
// The versions a kept-file writer (kept_file_writer.h) wrote, and their syncing in batches: every
// file of a batch synced, then their directories, once. Holds each version's descriptor while a
// name holds it, so that the disk work of freeing a replaced one falls to the batch, not to the
// frame's swap, rename or unlink; a version no name holds any more is let go of unsynced, so that
// the newest wins when saves overlap.

#include "platform/storage/kept_file_record.h"
#include "platform/storage/kept_file_spares.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

#ifndef KELVARRA_NO_THREADS
#include <condition_variable>
#endif

namespace platform {

class KeptFileBatches {
 public:
  // `mutex` (the writer's) guards what this holds.
  explicit KeptFileBatches(std::mutex& mutex) : mutex_(mutex) {}

  // With the lock held: whether the version at the file's path is to be named the previous one
  // now (see the rules in kept_file_writer.h).
  bool MayKeepAsPrevious(const KeptFile& file) const;
  // With the lock held: numbers the version just put at the file's path, open at `fd`, and adds
  // it to the next batch.
  void Add(KeptFile& file, int fd);
  // With the lock held: whether versions wait for a batch.
  bool Waiting() const { return !unsynced_.empty(); }
  // With the lock held: versions written so far, and batches that failed so far.
  uint64_t Written() const { return written_; }
  uint64_t FailedBatches() const { return failedBatches_; }
  bool AllDurable() const { return durable_ == written_; }

  // Syncs the versions written so far and then their directories, once, with `spares` given
  // first making the spares of the files saved since the last batch; whether all are durable. A
  // failed sync is logged (once while it lasts) and tried again with the next batch. Takes the
  // lock itself, never while waiting for the disk.
  bool Sync(KeptFileSpares* spares, const KeptFileList& files);

#ifndef KELVARRA_NO_THREADS
  // With `lock` held: waits until the versions up to `version` are durable or a batch after the
  // `failedBefore`th failed; whether they are durable.
  bool WaitUntilDurable(std::unique_lock<std::mutex>& lock, uint64_t version,
                        uint64_t failedBefore);
#endif

  // Closes every version's descriptor, synced or not: when the writer goes.
  void CloseAll(FileSystem& files);

 private:
  std::mutex& mutex_;
  std::vector<WrittenVersion> unsynced_;
  std::vector<WrittenVersion> synced_;  // and named when they were last looked at
  uint64_t written_ = 0;                // versions written so far, numbered from 1
  uint64_t durable_ = 0;  // every version up to this one is durable or needs no syncing
  // While a batch is being synced: the newest version in it.
  bool batchOpen_ = false;
  uint64_t batchNewest_ = 0;
  uint64_t failedBatches_ = 0;
  bool failing_ = false;  // so that a lasting failure is logged once
  // Of Sync, used by one batch at a time: kept for their capacity.
  std::vector<WrittenVersion> batch_;
  std::vector<WrittenVersion> unneeded_;
  std::vector<const std::filesystem::path*> directories_;
#ifndef KELVARRA_NO_THREADS
  std::condition_variable batchDone_;
#endif
};

}  // namespace platform

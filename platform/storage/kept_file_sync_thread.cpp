#include "platform/storage/kept_file_sync_thread.h"

#ifndef KELVARRA_NO_THREADS

namespace platform {

KeptFileSyncThread::KeptFileSyncThread(std::mutex& mutex, KeptFileBatches& batches,
                                       KeptFileSpares& spares, const KeptFileList& files)
    : mutex_(mutex), batches_(batches), spares_(spares), files_(files) {
  thread_ = std::thread([this] { Run(); });
}

KeptFileSyncThread::~KeptFileSyncThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool KeptFileSyncThread::AskForBatch() {
  // Asked for already, with versions waiting: the thread is gathering them or about to, and
  // takes this one too. Not waking it again spares the frame a switch to a thread that would
  // only go back to sleep.
  const bool wake = !wanted_ || !batches_.Waiting();
  wanted_ = true;
  return wake;
}

bool KeptFileSyncThread::SyncNow() {
  std::unique_lock lock(mutex_);
  const uint64_t target = batches_.Written();
  const uint64_t failedBefore = batches_.FailedBatches();
  wanted_ = true;
  urgent_ = true;
  wake_.notify_one();
  return batches_.WaitUntilDurable(lock, target, failedBefore);
}

void KeptFileSyncThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A failed batch waits for the next save or SyncNow to be tried again, rather than spin.
    wake_.wait(lock, [this] { return stopping_ || (wanted_ && batches_.Waiting()); });
    // The next save's spare at once: it may come in the next frame, before the batch.
    if (!stopping_) {
      lock.unlock();
      spares_.Make(mutex_, files_);
      lock.lock();
    }
    // The saves of a frame or two go into one batch: fewer syncs, and fewer of the journal
    // commits that the frame's own renames would have to wait behind.
    wake_.wait_for(lock, kGather, [this] { return stopping_ || urgent_; });
    if (stopping_ && !batches_.Waiting()) return;
    const bool last = stopping_;
    wanted_ = false;
    urgent_ = false;
    lock.unlock();
    batches_.Sync(last ? nullptr : &spares_, files_);
    lock.lock();
    if (last) return;
  }
}

}  // namespace platform

#endif

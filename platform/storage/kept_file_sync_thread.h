#pragma once
// The thread of a kept-file writer (kept_file_writer.h) that syncs its saves in the background:
// woken by a save, it makes the next save's spare at once, gathers the saves of a frame or two and
// syncs them as one batch. Not in a build without threads (KELVARRA_NO_THREADS), where the writer
// syncs at the end of each frame instead.

#ifndef KELVARRA_NO_THREADS

#include "platform/storage/kept_file_batches.h"
#include "platform/storage/kept_file_record.h"
#include "platform/storage/kept_file_spares.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class KeptFileSyncThread {
 public:
  // Starts the thread. `mutex` is the writer's, which guards the other three.
  KeptFileSyncThread(std::mutex& mutex, KeptFileBatches& batches, KeptFileSpares& spares,
                     const KeptFileList& files);
  // Syncs what is still to sync, then stops the thread.
  ~KeptFileSyncThread();
  KeptFileSyncThread(const KeptFileSyncThread&) = delete;
  KeptFileSyncThread& operator=(const KeptFileSyncThread&) = delete;

  // With the lock held, before a save's version is added: asks for a batch; whether the thread is
  // to be woken (see Wake) once the lock is let go.
  bool AskForBatch();
  void Wake() { wake_.notify_one(); }

  // Waits until every version written so far is durable, or a batch fails; whether they are.
  bool SyncNow();

 private:
  void Run();

  // How long the thread gathers saves before syncing them, unless SyncNow waits.
  static constexpr std::chrono::milliseconds kGather{20};

  std::mutex& mutex_;
  KeptFileBatches& batches_;
  KeptFileSpares& spares_;
  const KeptFileList& files_;
  bool wanted_ = false;  // a batch is asked for
  bool urgent_ = false;  // by SyncNow, which waits for it
  bool stopping_ = false;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace platform

#endif

#pragma once
// The spare temporaries of a kept-file writer (see kept_file_writer.h): so that a save's creation
// of its temporary file, and the removal of the name left holding what it let go of, do not wait
// in the frame behind the file system's journal, the writer's thread removes that name ahead and
// creates an empty temporary in its place, which the file's next save fills and swaps in.

#include "platform/storage/file_system.h"
#include "platform/storage/kept_file_record.h"

#include <mutex>
#include <utility>
#include <vector>

#ifndef KELVARRA_NO_THREADS
#include <condition_variable>
#endif

namespace platform {

class KeptFileSpares {
 public:
  // What a save takes of its file's temporary name.
  struct Taken {
    int spare = -1;      // the spare's descriptor, or -1 when there is none
    bool letGo = false;  // the name holds what the last save let go of, for the save to remove
  };
  // With `lock` (the writer's) held: waits while the writer's thread makes the file's spare (a
  // removal and a creation, never a sync), then marks the name as the save's.
  Taken TakeForSave(std::unique_lock<std::mutex>& lock, KeptFile& file);
  // With the writer's lock held: what the save left at the name; `wantsSpare` when it swapped.
  static void Saved(KeptFile& file, KeptTemporary holds, bool wantsSpare);

  // Removes what the temporary names of the files saved since the last call hold and makes a
  // spare in each place. Takes `mutex` (the writer's) itself, never while waiting for the disk.
  void Make(std::mutex& mutex, const KeptFileList& files);

  // Closes and removes the file's spare, or removes what it let go of: when the writer goes.
  static void Remove(FileSystem& files, const KeptFile& file);

 private:
  // Of Make: kept for its capacity. The files whose spares are being made, and what their names
  // held.
  std::vector<std::pair<KeptFile*, KeptTemporary>> spareless_;
#ifndef KELVARRA_NO_THREADS
  // A spare has been made, or given up on.
  std::condition_variable made_;
#endif
};

}  // namespace platform

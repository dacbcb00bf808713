/*
 * Passes each file's temporary name between its saves and the maker of spares, with
 * temporaryHolds, changed under the writer's lock, saying whose turn it is. TakeForSave claims the
 * name, Saved gives it back, and Make then claims it in turn to refill it.
 */
#include "platform/storage/kept_file_spares.h"

#include "platform/storage/file_io.h"

namespace platform {

KeptFileSpares::Taken KeptFileSpares::TakeForSave(
    [[maybe_unused]] std::unique_lock<std::mutex>& lock, KeptFile& file) {
#ifndef KELVARRA_NO_THREADS
  made_.wait(lock, [&file] { return file.temporaryHolds != KeptTemporary::kMaking; });
#endif
  Taken taken;
  // The swap leaves file.spare at -1, so the descriptor now belongs to the save alone.
  if (file.temporaryHolds == KeptTemporary::kSpare) std::swap(taken.spare, file.spare);
  taken.letGo = file.temporaryHolds == KeptTemporary::kLetGo;
  file.temporaryHolds = KeptTemporary::kSaving;
  return taken;
}

void KeptFileSpares::Saved(KeptFile& file, KeptTemporary holds, bool wantsSpare) {
  file.temporaryHolds = holds;
  file.wantsSpare = wantsSpare;
}

void KeptFileSpares::Make(std::mutex& mutex, const KeptFileList& files) {
  {
    std::lock_guard lock(mutex);
    spareless_.clear();
    for (const auto& file : files) {
      const KeptTemporary holds = file->temporaryHolds;
      if (!file->wantsSpare || (holds != KeptTemporary::kNothing && holds != KeptTemporary::kLetGo))
        continue;
      file->wantsSpare = false;
      file->temporaryHolds = KeptTemporary::kMaking;
      // The pointer outlives the lock: a first save may grow the list meanwhile, but each KeptFile
      // stays where it is.
      spareless_.push_back({file.get(), holds});
    }
  }
  for (const auto& [file, holds] : spareless_) {
    // A fresh temporary takes the place of what the name holds.
    const int fd = CreateSpareTemporary(file->names.temporary);
    {
      std::lock_guard lock(mutex);
      file->spare = fd;
      // On failure the earlier state returns, so a kLetGo name is still removed by the next save.
      file->temporaryHolds = fd >= 0 ? KeptTemporary::kSpare : holds;
    }
#ifndef KELVARRA_NO_THREADS
    made_.notify_all();
#endif
  }
}

void KeptFileSpares::Remove(FileSystem& files, const KeptFile& file) {
  if (file.temporaryHolds == KeptTemporary::kSpare) files.Close(file.spare);
  if (file.temporaryHolds == KeptTemporary::kSpare || file.temporaryHolds == KeptTemporary::kLetGo)
    files.Unlink(file.names.temporary.c_str());
}

}  // namespace platform

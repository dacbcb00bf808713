#include "platform/storage/kept_file_writer.h"

#include "platform/storage/file_io.h"
#include "platform/storage/file_system.h"
#include "platform/storage/kept_file_names.h"

#include <utility>

namespace platform {

namespace {

#ifdef KELVARRA_NO_THREADS
// Without threads the syncing has nowhere to go but the end of the frame.
constexpr KeptFileWriter::Syncing Supported(KeptFileWriter::Syncing) {
  return KeptFileWriter::Syncing::kAtFrameEnd;
}
#else
constexpr KeptFileWriter::Syncing Supported(KeptFileWriter::Syncing syncing) {
  return syncing;
}
#endif

}  // namespace

KeptFileWriter::KeptFileWriter(Syncing syncing, std::filesystem::path readOnlyDirectory)
    : syncing_(Supported(syncing)),
      readOnlyDirectory_(std::move(readOnlyDirectory)),
      tag_(NewTemporaryTag()) {
#ifndef KELVARRA_NO_THREADS
  if (syncing_ == Syncing::kInTheBackground) thread_.emplace(mutex_, batches_, spares_, files_);
#endif
}

KeptFileWriter::~KeptFileWriter() {
#ifndef KELVARRA_NO_THREADS
  thread_.reset();
#endif
  if (syncing_ == Syncing::kAtFrameEnd) batches_.Sync(/*spares=*/nullptr, files_);
  // What could not be synced stays as it was written.
  FileSystem& files = CurrentFileSystem();
  batches_.CloseAll(files);
  for (const auto& file : files_)
    KeptFileSpares::Remove(files, *file);
}

KeptFile& KeptFileWriter::FileOf(const std::filesystem::path& path) {
  for (const auto& file : files_) {
    if (file->names.path == path) return *file;
  }
  files_.push_back(std::make_unique<KeptFile>(path, tag_));
  return *files_.back();
}

bool KeptFileWriter::Replace(const std::filesystem::path& path, std::string_view contents) {
  KeptFile* file;
  bool mayKeep;
  KeptFileSpares::Taken taken;
  [[maybe_unused]] bool wake = false;
  {
    std::unique_lock lock(mutex_);
    file = &FileOf(path);
    mayKeep = batches_.MayKeepAsPrevious(*file);
    taken = spares_.TakeForSave(lock, *file);
  }
  FileSystem& files = CurrentFileSystem();
  // Not yet removed by the writer's thread: a temporary of this save's own takes its place.
  if (taken.letGo) files.Unlink(file->names.temporary.c_str());
  SwapResult swap;
  swap.spare = taken.spare;
  if (swapping_) {
    swap =
        ReplaceBySwapping(files, file->names, contents, mayKeep, taken.spare, readOnlyDirectory_);
    if (swap.refused) swapping_ = false;
  }
  int fd = swap.fd;
  Kept kept = swap.kept;
  if (!swap.swapped) {
    // The spare's name is made anew as the temporary the names' renames go through.
    if (swap.spare >= 0) files.Close(swap.spare);
    const RenameResult renamed =
        ReplaceByRenaming(files, file->names, contents, mayKeep,
                          /*writersOwn=*/file->atPath != 0, readOnlyDirectory_);
    fd = renamed.fd;
    kept = renamed.kept;
  }
  {
    std::lock_guard lock(mutex_);
    KeptFileSpares::Saved(*file, swap.letGo ? KeptTemporary::kLetGo : KeptTemporary::kNothing,
                          /*wantsSpare=*/swap.swapped && fd >= 0);
    // A copy is synced already; so is a version not this writer's (atPath 0).
    if (kept != Kept::kNothing) file->atPrevious = kept == Kept::kLinked ? file->atPath : 0;
    if (fd < 0) return false;
#ifndef KELVARRA_NO_THREADS
    if (thread_) wake = thread_->AskForBatch();
#endif
    batches_.Add(*file, fd);
  }
#ifndef KELVARRA_NO_THREADS
  if (wake) thread_->Wake();
#endif
  ReportWriteSuccess(path);
  return true;
}

bool KeptFileWriter::SyncNow() {
#ifndef KELVARRA_NO_THREADS
  if (thread_) return thread_->SyncNow();
#endif
  return batches_.Sync(&spares_, files_);
}

void KeptFileWriter::OnFrameEnd() {
  if (syncing_ == Syncing::kAtFrameEnd) batches_.Sync(&spares_, files_);
}

void KeptFileWriter::OnAppPause(bool paused) {
  if (paused) SyncNow();
}

void KeptFileWriter::OnAppQuit() {
  SyncNow();
}

}  // namespace platform

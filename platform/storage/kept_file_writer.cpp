#include "platform/storage/kept_file_writer.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/file_system.h"
#include "platform/storage/kept_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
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

// Whether `path` names a regular file, or nothing: what a swap of names may take the place of as a
// rename over it would (a rename fails over a directory, a swap does not).
bool RegularOrMissing(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

}  // namespace

KeptFileWriter::KeptFileWriter(Syncing syncing)
    : syncing_(Supported(syncing)), tag_(NewTemporaryTag()) {
#ifndef KELVARRA_NO_THREADS
  if (syncing_ == Syncing::kInTheBackground) thread_ = std::thread([this] { Run(); });
#endif
}

KeptFileWriter::~KeptFileWriter() {
#ifndef KELVARRA_NO_THREADS
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
#endif
  if (syncing_ == Syncing::kAtFrameEnd) SyncBatch(/*makeSpares=*/false);
  // What could not be synced stays as it was written.
  FileSystem& files = CurrentFileSystem();
  for (const std::vector<Version>* versions : {&unsynced_, &synced_}) {
    for (const Version& version : *versions)
      files.Close(version.fd);
  }
  for (const auto& file : files_) {
    if (file->temporaryHolds == Temporary::kSpare) files.Close(file->spare);
    if (file->temporaryHolds == Temporary::kSpare || file->temporaryHolds == Temporary::kLetGo)
      files.Unlink(file->temporary.c_str());
  }
}

KeptFileWriter::File& KeptFileWriter::FileOf(const std::filesystem::path& path) {
  for (const auto& file : files_) {
    if (file->path == path) return *file;
  }
  auto file = std::make_unique<File>();
  file->path = path;
  file->previous = PreviousVersionPath(path).string();
  file->linkedPrevious = TemporaryPath(file->previous, tag_);
  file->temporary = TemporaryOf(path);
  file->directory = path.parent_path();
  files_.push_back(std::move(file));
  return *files_.back();
}

bool KeptFileWriter::Named(const Version& version) {
  return version.number == version.file->atPath || version.number == version.file->atPrevious;
}

bool KeptFileWriter::MayKeepAsPrevious(const File& file) const {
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

KeptFileWriter::Kept KeptFileWriter::KeepAsPrevious(File& file) {
  FileSystem& files = CurrentFileSystem();
  const char* path = file.path.c_str();
  const char* linked = file.linkedPrevious.c_str();
  // A second name first, then renamed over the previous one: the previous name never goes
  // missing, and stays as it was when there is no file to keep.
  int linkedOk = files.Link(path, linked);
  if (linkedOk != 0 && errno == EEXIST && files.Unlink(linked) == 0) {
    linkedOk = files.Link(path, linked);  // left by a process killed between the two
  }
  if (linkedOk == 0) {
    if (files.Rename(linked, file.previous.c_str()) != 0) {
      files.Unlink(linked);
      return Kept::kNothing;
    }
    // A rename between two names of one file does nothing: the previous name held this version
    // already, as a process killed between keeping it and replacing it leaves it. This writer
    // knows its own versions by number; one it did not write may be such a file.
    if (file.atPath == 0) files.Unlink(linked);
    return Kept::kLinked;
  }
  if (errno == ENOENT) return Kept::kNothing;
  // A file system without second names: a copy, synced before it takes the name.
  const std::optional<std::string> text = ReadFile(file.path);
  return text && WriteFileAtomic(file.previous, *text) ? Kept::kCopied : Kept::kNothing;
}

bool KeptFileWriter::ReplaceBySwapping(File& file, std::string_view contents, bool mayKeep,
                                       int& spare, int& fd, Kept& kept, Temporary& holds) {
  if (!RegularOrMissing(file.path.string())) return false;
  FileSystem& files = CurrentFileSystem();
  const char* path = file.path.c_str();
  const char* temporary = file.temporary.c_str();
  if (spare >= 0) {
    fd = std::exchange(spare, -1);
    if (!WriteSpareTemporary(file.path, file.temporary, fd, contents)) fd = -1;
  } else {
    fd = WriteFreshTemporary(file.path, file.temporary, contents);
  }
  if (fd < 0) return true;
  if (files.Exchange(temporary, path) != 0) {
    const int error = errno;
    // No file yet, so nothing to keep: the new one takes the name. Renamed over nothing, its data
    // is not written out in the call.
    if (error == ENOENT && files.Rename(temporary, path) == 0) return true;
    files.Close(fd);
    files.Unlink(temporary);
    fd = -1;
    if (error == EINVAL || error == ENOSYS) {
      swapping_ = false;
      return false;
    }
    ReportWriteFailure(file.path,
                       fmt::format("{}: cannot put the new contents in place: {}; the old file "
                                   "is kept",
                                   file.path.string(), std::generic_category().message(error)));
    return true;
  }
  // The temporary's name holds the version replaced: the previous one's name takes it, by a swap
  // over a previous version (whose name never goes missing), and by a rename where there is none.
  // A swap between two names of one file does nothing, and leaves the temporary's name to let go.
  if (mayKeep && RegularOrMissing(file.previous)) {
    const char* previous = file.previous.c_str();
    if (files.Exchange(temporary, previous) == 0) {
      kept = Kept::kLinked;
    } else if (errno == ENOENT && files.Rename(temporary, previous) == 0) {
      kept = Kept::kLinked;
      return true;
    }
  }
  // Neither name holds the version let go of, unless it was kept: the writer's thread removes the
  // temporary's name, and its descriptor, if the version is one of its own, holds it until that
  // thread closes it.
  holds = Temporary::kLetGo;
  return true;
}

bool KeptFileWriter::Replace(const std::filesystem::path& path, std::string_view contents) {
  File* file;
  bool mayKeep;
  int spare = -1;
  bool letGo;
  [[maybe_unused]] bool wake = false;
  {
    std::unique_lock lock(mutex_);
    file = &FileOf(path);
    mayKeep = MayKeepAsPrevious(*file);
#ifndef KELVARRA_NO_THREADS
    // The writer's thread is making this file's spare: a removal and a creation, never a sync.
    spareMade_.wait(lock, [file] { return file->temporaryHolds != Temporary::kMaking; });
#endif
    if (file->temporaryHolds == Temporary::kSpare) std::swap(spare, file->spare);
    letGo = file->temporaryHolds == Temporary::kLetGo;
    file->temporaryHolds = Temporary::kSaving;
  }
  FileSystem& files = CurrentFileSystem();
  // Not yet removed by the writer's thread: a temporary of this save's own takes its place.
  if (letGo) files.Unlink(file->temporary.c_str());
  Kept kept = Kept::kNothing;
  int fd = -1;
  Temporary holds = Temporary::kNothing;
  const bool swapped =
      swapping_ && ReplaceBySwapping(*file, contents, mayKeep, spare, fd, kept, holds);
  if (!swapped) {
    // The spare's name is made anew as the temporary the names' renames go through.
    if (spare >= 0) files.Close(spare);
    // When the version at the path is not kept, no name holds it once the new one is in place.
    kept = mayKeep ? KeepAsPrevious(*file) : Kept::kNothing;
    fd = ReplaceFileUnsynced(path, file->temporary, contents);
  }
  {
    std::lock_guard lock(mutex_);
    file->temporaryHolds = holds;
    file->wantsSpare = swapped && fd >= 0;
    // A copy is synced already; so is a version not this writer's (atPath 0).
    if (kept != Kept::kNothing) file->atPrevious = kept == Kept::kLinked ? file->atPath : 0;
    if (fd < 0) return false;
    const uint64_t version = ++written_;
    file->atPath = version;
#ifndef KELVARRA_NO_THREADS
    // Asked for already, with versions waiting: the thread is gathering them or about to, and
    // takes this one too. Not waking it again spares the frame a switch to a thread that would
    // only go back to sleep.
    wake = !wanted_ || unsynced_.empty();
    wanted_ = true;
#endif
    unsynced_.push_back(Version{version, fd, file});
  }
#ifndef KELVARRA_NO_THREADS
  if (wake) wake_.notify_one();
#endif
  ReportWriteSuccess(path);
  return true;
}

void KeptFileWriter::MakeSpares() {
  {
    std::lock_guard lock(mutex_);
    spareless_.clear();
    for (const auto& file : files_) {
      const Temporary holds = file->temporaryHolds;
      if (!file->wantsSpare || (holds != Temporary::kNothing && holds != Temporary::kLetGo))
        continue;
      file->wantsSpare = false;
      file->temporaryHolds = Temporary::kMaking;
      spareless_.push_back({file.get(), holds});
    }
  }
  for (const auto& [file, holds] : spareless_) {
    // A fresh temporary takes the place of what the name holds.
    const int fd = CreateSpareTemporary(file->temporary);
    {
      std::lock_guard lock(mutex_);
      file->spare = fd;
      file->temporaryHolds = fd >= 0 ? Temporary::kSpare : holds;
    }
#ifndef KELVARRA_NO_THREADS
    spareMade_.notify_all();
#endif
  }
}

bool KeptFileWriter::SyncBatch(bool makeSpares) {
  FileSystem& files = CurrentFileSystem();
  {
    std::lock_guard lock(mutex_);
    if (unsynced_.empty()) return durable_ == written_;
    // Versions no name holds any more are let go of, unsynced: the newest win.
    batch_.clear();
    unneeded_.clear();
    for (const Version& version : unsynced_) {
      (Named(version) ? batch_ : unneeded_).push_back(version);
    }
    unsynced_.clear();
    std::erase_if(synced_, [this](const Version& version) {
      if (Named(version)) return false;
      unneeded_.push_back(version);
      return true;
    });
    batchOpen_ = true;
    batchNewest_ = written_;
  }
  // The last close of a file no name holds frees it, which may wait for the disk: here rather than
  // in the frame's unlink or rename.
  for (const Version& version : unneeded_)
    files.Close(version.fd);
  if (makeSpares) MakeSpares();

  int error = 0;
  const std::filesystem::path* failed = nullptr;
  for (const Version& version : batch_) {
    if (files.Sync(version.fd) != 0) {
      error = errno;
      failed = &version.file->path;
      break;
    }
  }
  // Only once every file's data is on the disk may the names that lead to it be.
  directories_.clear();
  for (const Version& version : batch_) {
    const std::filesystem::path* directory = &version.file->directory;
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
      for (const Version& version : batch_)
        version.file->synced = std::max(version.file->synced, version.number);
      synced_.insert(synced_.end(), batch_.begin(), batch_.end());
      durable_ = batchNewest_;
      if (failing_ && !batch_.empty()) {
        log::Info("{}: synced to disk again", batch_.front().file->path.string());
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

bool KeptFileWriter::SyncNow() {
#ifndef KELVARRA_NO_THREADS
  if (syncing_ == Syncing::kInTheBackground) {
    std::unique_lock lock(mutex_);
    const uint64_t target = written_;
    const uint64_t failedBefore = failedBatches_;
    wanted_ = true;
    urgent_ = true;
    wake_.notify_one();
    batchDone_.wait(lock, [&] { return durable_ >= target || failedBatches_ > failedBefore; });
    return durable_ >= target;
  }
#endif
  return SyncBatch(/*makeSpares=*/true);
}

void KeptFileWriter::OnFrameEnd() {
  if (syncing_ == Syncing::kAtFrameEnd) SyncBatch(/*makeSpares=*/true);
}

void KeptFileWriter::OnAppPause(bool paused) {
  if (paused) SyncNow();
}

void KeptFileWriter::OnAppQuit() {
  SyncNow();
}

#ifndef KELVARRA_NO_THREADS
void KeptFileWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A failed batch waits for the next save or SyncNow to be tried again, rather than spin.
    wake_.wait(lock, [this] { return stopping_ || (wanted_ && !unsynced_.empty()); });
    // The next save's spare at once: it may come in the next frame, before the batch.
    if (!stopping_) {
      lock.unlock();
      MakeSpares();
      lock.lock();
    }
    // The saves of a frame or two go into one batch: fewer syncs, and fewer of the journal
    // commits that the frame's own renames would have to wait behind.
    wake_.wait_for(lock, kGather, [this] { return stopping_ || urgent_; });
    if (stopping_ && unsynced_.empty()) return;
    const bool last = stopping_;
    wanted_ = false;
    urgent_ = false;
    lock.unlock();
    SyncBatch(/*makeSpares=*/!last);
    lock.lock();
    if (last) return;
  }
}
#endif

}  // namespace platform

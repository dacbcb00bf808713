#pragma once
// KeptFileWriter: writes kept files (see kept_file.h) without the frame waiting for the disk. A
// save replaces the file at once, so that a killed process leaves the new file whole after the
// frame that saved it; the new file and its directory are synced afterwards, on a thread of the
// writer's own (the saves of about a frame together), so that a power cut leaves a whole version
// too: the new one once synced, until then the one that "<name>.previous" holds.
//
// The rules that keep it so, under a disk that keeps file data as of its last sync and names as
// of the directory's last sync:
// - "<name>.previous" only ever names a version whose data is synced before the directory next
//   is. A save keeps the version it replaces as the previous one when that version is synced, or
//   will be before the directory is (it is among the files still to sync, or in the batch being
//   synced); a version written after the batch being synced began is not kept, and the previous
//   version stays until the new one is synced. Nor is one kept in place of a previous version
//   still to sync: in a burst of saves the previous version stays the first one the burst replaced.
// - The directory is synced only after every file of the batch is. A version saved while the
//   batch was being synced may then have its name on the disk before its data; a power cut at
//   that moment leaves it torn, and the reader falls back to the previous version, whole.
// - When saves overlap the newest wins: a version replaced before its turn to be synced, and not
//   kept as the previous one, is never synced. The writer holds each version it wrote open while
//   a name holds it, so that the disk work of freeing a replaced one falls to the writer's
//   thread, not to the frame's swap, rename or unlink.
//
// A save puts the new file in place by swapping its name with the old one's (where the file system
// swaps two names at once), and keeps the old one by swapping it with the previous version, whose
// name so never goes missing; the name left holds what is let go of and is removed. A rename
// over an existing file makes some file systems (ext4) start writing the new file's data out
// within the call, on the frame's thread. Where names cannot be swapped, the version replaced is
// given a second name and renamed over the previous version, and the new file renamed over it.
//
// So that a save's creation of its temporary file, and the removal of the name left holding what
// it let go of, do not wait in the frame behind the file system's journal, the writer's thread
// does both ahead: as soon as it is woken by a save, and again with the batch, it removes that
// name and creates an empty temporary in its place, which the file's next save fills and swaps
// in. A save that finds none (the first, or the next in a burst) creates its own. The temporary
// names are the writer's own (see TemporaryPath), so no other write of the file, in this process
// or another, ever fills or moves its spare. An empty temporary is all that a spare left by a
// killed process is: start-up removes it as any other, and a save never writes into a temporary
// it did not make. The writer removes its spares when it is destroyed.
//
// Without threads (KELVARRA_NO_THREADS defined at compile time, as the single-threaded
// WebAssembly build does) the syncing is done at the end of the frame, on the frame's own thread:
// the same steps in the same order, one batch per frame, so every promise above still holds and
// only the frame pays for the disk.
//
// The writer puts together parts of one job each: the name steps (kept_file_names.h), the versions
// and their batches (kept_file_batches.h), the spares (kept_file_spares.h) and the thread that
// syncs in the background (kept_file_sync_thread.h).

#include "platform/core/engine.h"
#include "platform/storage/file_io.h"
#include "platform/storage/json_record.h"
#include "platform/storage/kept_file_batches.h"
#include "platform/storage/kept_file_record.h"
#include "platform/storage/kept_file_spares.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#ifndef KELVARRA_NO_THREADS
#include "platform/storage/kept_file_sync_thread.h"

#include <optional>
#endif

namespace platform {

class KeptFileWriter final : public EngineService {
 public:
  enum class Syncing {
    // On a thread of the writer's own, as soon as there is something to sync.
    kInTheBackground,
    // At the end of each frame, and whenever SyncNow is called, on the calling thread. What a
    // build without threads always does.
    kAtFrameEnd,
  };

  // `readOnlyDirectory`: a directory whose refusal of new files has been said already, where
  // failed saves go unsaid (the engine's read-only data directory, see DataDirectory).
  explicit KeptFileWriter(Syncing syncing = Syncing::kInTheBackground,
                          std::filesystem::path readOnlyDirectory = {});
  // Syncs what is still to sync, then stops the thread.
  ~KeptFileWriter() override;
  KeptFileWriter(const KeptFileWriter&) = delete;
  KeptFileWriter& operator=(const KeptFileWriter&) = delete;

  // Replaces the file whole with `contents` and returns once the new file is in place, before it
  // is durable. The version it replaces is kept as "<name>.previous" when the rules above allow,
  // as a second name for the same bytes where the file system has them, else as a synced copy.
  // A failed write leaves the old file and is logged; the result is false. For the one thread
  // that saves files.
  bool Replace(const std::filesystem::path& path, std::string_view contents);
  template <JsonRecord T>
  bool ReplaceRecord(const std::filesystem::path& path, const T& record) {
    return Replace(path, ToJson(record));
  }

  // Waits until every file replaced so far is durable; whether it is (a failed sync is logged and
  // tried again at the next save or call).
  bool SyncNow();

  // kAtFrameEnd: syncs the frame's files.
  void OnFrameEnd() override;
  // Pausing and quitting wait until every saved file is durable.
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;

  Syncing Mode() const { return syncing_; }

  // The temporary name this writer's saves of `path` go through, which holds its spare between
  // saves (see TemporaryPath): the writer's own, shared with no other writer.
  std::string TemporaryOf(const std::filesystem::path& path) const {
    return TemporaryPath(path, tag_);
  }

 private:
  KeptFile& FileOf(const std::filesystem::path& path);

  const Syncing syncing_;
  const std::filesystem::path readOnlyDirectory_;
  // Of this writer's temporary names (see TemporaryPath).
  const uint64_t tag_;
  // Whether the file system swaps names, until a swap is refused. Of the thread that saves.
  bool swapping_ = true;
  // Guards the files and what the parts below hold; never held while waiting for the disk.
  mutable std::mutex mutex_;
  KeptFileList files_;
  KeptFileBatches batches_{mutex_};
  KeptFileSpares spares_;
#ifndef KELVARRA_NO_THREADS
  // With kInTheBackground.
  std::optional<KeptFileSyncThread> thread_;
#endif
};

}  // namespace platform

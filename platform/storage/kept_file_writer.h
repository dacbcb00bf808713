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

#include "platform/core/engine.h"
#include "platform/storage/file_io.h"
#include "platform/storage/json_record.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef KELVARRA_NO_THREADS
#include <chrono>
#include <condition_variable>
#include <thread>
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

  explicit KeptFileWriter(Syncing syncing = Syncing::kInTheBackground);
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
  // What the temporary's name holds between two saves of its file, and who may use it.
  enum class Temporary {
    kNothing,  // or what a killed process left, which a save removes first
    kLetGo,    // the version a save let go of, for the writer's thread to remove
    kSpare,    // an empty temporary the writer's thread made, open at `spare`
    kMaking,   // the writer's thread is removing the name or making a spare
    kSaving,   // a save is using it
  };
  // One kept file, made at its first save and kept: its names, and which of the versions this
  // writer wrote its names hold (0 when neither does, or the version is not this writer's).
  struct File {
    std::filesystem::path path;
    std::string previous;
    // The second name a save gives the version it keeps, before renaming it to `previous`: a
    // temporary file's name, so that start-up removes one left by a killed process.
    std::string linkedPrevious;
    // The new version's temporary name; after a swap, the name of the version it replaced.
    std::string temporary;
    std::filesystem::path directory;
    uint64_t atPath = 0;
    uint64_t atPrevious = 0;
    // The newest version whose data is synced.
    uint64_t synced = 0;
    Temporary temporaryHolds = Temporary::kNothing;
    int spare = -1;
    // Its last save swapped names: the next is worth a spare.
    bool wantsSpare = false;
  };
  // A version written by this writer: its descriptor, open while a name holds it, so that it is
  // synced through it and freed by the writer, not by the frame's unlink or rename.
  struct Version {
    uint64_t number = 0;
    int fd = -1;
    File* file = nullptr;
  };

  File& FileOf(const std::filesystem::path& path);
  // Whether the path or the previous version's name holds the version.
  static bool Named(const Version& version);
  // Whether the version at the file's path is to be named the previous one now (see the rules).
  bool MayKeepAsPrevious(const File& file) const;
  enum class Kept { kNothing, kLinked, kCopied };
  // Keeps the version at `file.path` as "<name>.previous": the same file under a second name, or
  // a synced copy where the file system has no second names; nothing when there is no file.
  Kept KeepAsPrevious(File& file);
  // Writes the new version, into `spare` when it is open, else into a temporary of its own, and
  // swaps it into the file's place, then the version it replaced into the previous one's when
  // `mayKeep`. False, the names left as they were and the temporary's holding nothing, where
  // names cannot be swapped (`swapping_` is then false for good) or the file's name holds
  // something other than a regular file; else `fd` is the new version's descriptor, or -1 when
  // the save failed (logged, the old file left), and `kept` says whether the version replaced was
  // kept. `spare` is -1 once used; `temporary` says what the temporary's name holds afterwards.
  bool ReplaceBySwapping(File& file, std::string_view contents, bool mayKeep, int& spare, int& fd,
                         Kept& kept, Temporary& temporary);
  // Syncs the versions written so far and then their directories, once, with `makeSpares` first
  // making the spares of the files saved since the last batch; whether all are durable.
  bool SyncBatch(bool makeSpares);
  // Removes what the saved files' temporary names hold and makes a spare in each place.
  void MakeSpares();

  const Syncing syncing_;
  // Of this writer's temporary names (see TemporaryPath).
  const uint64_t tag_;
  // Whether the file system swaps names, until a swap is refused. Of the thread that saves.
  bool swapping_ = true;
  // Guards everything below; never held while waiting for the disk.
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<File>> files_;
  std::vector<Version> unsynced_;
  std::vector<Version> synced_;  // and named when they were last looked at
  uint64_t written_ = 0;         // versions written so far, numbered from 1
  uint64_t durable_ = 0;         // every version up to this one is durable or needs no syncing
  // While a batch is being synced: the newest version in it.
  bool batchOpen_ = false;
  uint64_t batchNewest_ = 0;
  uint64_t failedBatches_ = 0;
  bool failing_ = false;  // so that a lasting failure is logged once
  // Of SyncBatch, used by one batch at a time: kept for their capacity.
  std::vector<Version> batch_;
  std::vector<Version> unneeded_;
  std::vector<const std::filesystem::path*> directories_;
  std::vector<std::pair<File*, Temporary>> spareless_;  // and what their names held
#ifndef KELVARRA_NO_THREADS
  // A spare has been made, or given up on.
  std::condition_variable spareMade_;
  void Run();
  // How long the thread gathers saves before syncing them, unless SyncNow waits.
  static constexpr std::chrono::milliseconds kGather{20};
  bool wanted_ = false;  // a batch is asked for
  bool urgent_ = false;  // by SyncNow, which waits for it
  bool stopping_ = false;
  std::condition_variable wake_;
  std::condition_variable batchDone_;
  std::thread thread_;
#endif
};

}  // namespace platform

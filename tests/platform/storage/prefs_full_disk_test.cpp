// The progress store on a disk with little room left: its log stays small, and a write that
// finds no room folds the log into the database and is tried again, so no progress is lost.

#include "platform/core/log.h"
#include "platform/storage/prefs_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kelvarra::test {

namespace {

// Inside a namespace of its own: a unity build puts other files' file-method wrappers beside it.
namespace small_disk {

// SQLite's default file system with only `freeBytes` of room left, shared by every file opened
// through it: a write or truncation that would take more fails with `failCode`, as SQLite's own
// layer answers a full disk (SQLITE_FULL) or a file size limit (SQLITE_IOERR_WRITE). The -shm
// file, which SQLite sizes without writing through the file methods, takes no room here.
// Registered as SQLite's default while it lives, so every connection the process opens uses it.
class SmallDisk {
 public:
  SmallDisk(int64_t freeBytes, int failCode);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  void SetFree(int64_t bytes) {
    std::lock_guard lock(mutex_);
    free_ = bytes;
  }
  // How many writes found no room.
  int Refusals() const {
    std::lock_guard lock(mutex_);
    return refusals_;
  }

  // Called by the wrapped file methods: whether `path` may now be `size` bytes long.
  bool Resize(const std::string& path, int64_t size, bool writing);
  void Opened(const std::string& path, int64_t size);
  void Deleted(const std::string& path);
  sqlite3_vfs* Real() const { return real_; }
  int FailCode() const { return failCode_; }

 private:
  sqlite3_vfs* real_;
  std::unique_ptr<sqlite3_vfs> vfs_;
  const int failCode_;
  int64_t free_;
  int refusals_ = 0;
  // The length of every named file opened so far.
  std::map<std::string, int64_t> sizes_;
  mutable std::mutex mutex_;
};

struct DiskFile {
  sqlite3_file base;
  SmallDisk* disk;
  // Null for SQLite's nameless temporary files, which take no room here.
  std::string* path;
  sqlite3_file* real;
};

DiskFile* AsDiskFile(sqlite3_file* file) {
  return reinterpret_cast<DiskFile*>(file);
}
sqlite3_file* RealOf(sqlite3_file* file) {
  return AsDiskFile(file)->real;
}

int DiskClose(sqlite3_file* file) {
  const int code = RealOf(file)->pMethods->xClose(RealOf(file));
  delete AsDiskFile(file)->path;
  return code;
}
int DiskRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset);
}
int DiskWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  DiskFile* disk = AsDiskFile(file);
  if (disk->path && !disk->disk->Resize(*disk->path, offset + amount, true))
    return disk->disk->FailCode();
  return RealOf(file)->pMethods->xWrite(RealOf(file), buffer, amount, offset);
}
int DiskTruncate(sqlite3_file* file, sqlite3_int64 size) {
  DiskFile* disk = AsDiskFile(file);
  if (disk->path && !disk->disk->Resize(*disk->path, size, false)) return SQLITE_FULL;
  return RealOf(file)->pMethods->xTruncate(RealOf(file), size);
}
int DiskSync(sqlite3_file* file, int flags) {
  return RealOf(file)->pMethods->xSync(RealOf(file), flags);
}
int DiskFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return RealOf(file)->pMethods->xFileSize(RealOf(file), size);
}
int DiskLock(sqlite3_file* file, int level) {
  return RealOf(file)->pMethods->xLock(RealOf(file), level);
}
int DiskUnlock(sqlite3_file* file, int level) {
  return RealOf(file)->pMethods->xUnlock(RealOf(file), level);
}
int DiskCheckReservedLock(sqlite3_file* file, int* reserved) {
  return RealOf(file)->pMethods->xCheckReservedLock(RealOf(file), reserved);
}
int DiskFileControl(sqlite3_file* file, int op, void* argument) {
  return RealOf(file)->pMethods->xFileControl(RealOf(file), op, argument);
}
int DiskSectorSize(sqlite3_file* file) {
  return RealOf(file)->pMethods->xSectorSize(RealOf(file));
}
int DiskDeviceCharacteristics(sqlite3_file* file) {
  return RealOf(file)->pMethods->xDeviceCharacteristics(RealOf(file));
}
int DiskShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  return RealOf(file)->pMethods->xShmMap(RealOf(file), region, size, extend, memory);
}
int DiskShmLock(sqlite3_file* file, int offset, int count, int flags) {
  return RealOf(file)->pMethods->xShmLock(RealOf(file), offset, count, flags);
}
void DiskShmBarrier(sqlite3_file* file) {
  RealOf(file)->pMethods->xShmBarrier(RealOf(file));
}
int DiskShmUnmap(sqlite3_file* file, int deleteFlag) {
  return RealOf(file)->pMethods->xShmUnmap(RealOf(file), deleteFlag);
}
int DiskFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
  return RealOf(file)->pMethods->xFetch(RealOf(file), offset, amount, pointer);
}
int DiskUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
  return RealOf(file)->pMethods->xUnfetch(RealOf(file), offset, pointer);
}

const sqlite3_io_methods kDiskFileMethods = {
    3,
    DiskClose,
    DiskRead,
    DiskWrite,
    DiskTruncate,
    DiskSync,
    DiskFileSize,
    DiskLock,
    DiskUnlock,
    DiskCheckReservedLock,
    DiskFileControl,
    DiskSectorSize,
    DiskDeviceCharacteristics,
    DiskShmMap,
    DiskShmLock,
    DiskShmBarrier,
    DiskShmUnmap,
    DiskFetch,
    DiskUnfetch,
};

SmallDisk* OwnerOf(sqlite3_vfs* vfs) {
  return static_cast<SmallDisk*>(vfs->pAppData);
}

int DiskOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  SmallDisk* owner = OwnerOf(vfs);
  DiskFile* disk = AsDiskFile(file);
  disk->disk = owner;
  disk->path = nullptr;
  disk->real = reinterpret_cast<sqlite3_file*>(disk + 1);
  const int code = owner->Real()->xOpen(owner->Real(), name, disk->real, flags, outFlags);
  // SQLite calls xClose only when pMethods is set, so a failed open cleans up here.
  if (code != SQLITE_OK || !disk->real->pMethods) {
    if (disk->real->pMethods) disk->real->pMethods->xClose(disk->real);
    file->pMethods = nullptr;
    return code;
  }
  if (name) {
    disk->path = new std::string(name);
    sqlite3_int64 size = 0;
    disk->real->pMethods->xFileSize(disk->real, &size);
    owner->Opened(*disk->path, size);
  }
  file->pMethods = &kDiskFileMethods;
  return code;
}

int DiskDelete(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
  SmallDisk* owner = OwnerOf(vfs);
  const int code = owner->Real()->xDelete(owner->Real(), name, syncDirectory);
  if (code == SQLITE_OK) owner->Deleted(name);
  return code;
}

SmallDisk::SmallDisk(int64_t freeBytes, int failCode)
    : real_(sqlite3_vfs_find(nullptr)),
      vfs_(std::make_unique<sqlite3_vfs>()),
      failCode_(failCode),
      free_(freeBytes) {
  *vfs_ = *real_;
  vfs_->zName = "small-disk";
  vfs_->pAppData = this;
  vfs_->szOsFile = static_cast<int>(sizeof(DiskFile)) + real_->szOsFile;
  vfs_->xOpen = &DiskOpen;
  vfs_->xDelete = &DiskDelete;
  vfs_->pNext = nullptr;
  sqlite3_vfs_register(vfs_.get(), 1);
}

SmallDisk::~SmallDisk() {
  sqlite3_vfs_unregister(vfs_.get());
}

bool SmallDisk::Resize(const std::string& path, int64_t size, bool writing) {
  std::lock_guard lock(mutex_);
  int64_t& current = sizes_[path];
  // A write inside the file takes no room; a truncation may give some back.
  if (writing && size <= current) return true;
  if (size - current > free_) {
    ++refusals_;
    return false;
  }
  free_ -= size - current;
  current = size;
  return true;
}

void SmallDisk::Opened(const std::string& path, int64_t size) {
  std::lock_guard lock(mutex_);
  // A file met for the first time was on the disk before: its room is taken already.
  sizes_.try_emplace(path, size);
}

void SmallDisk::Deleted(const std::string& path) {
  std::lock_guard lock(mutex_);
  const auto found = sizes_.find(path);
  if (found == sizes_.end()) return;
  free_ += found->second;
  sizes_.erase(found);
}

}  // namespace small_disk

using small_disk::SmallDisk;

// The failures a disk without room gives, by what ran out.
struct Shortage {
  const char* name;
  int failCode;
};
constexpr Shortage kShortages[] = {
    {"full disk", SQLITE_FULL},
    {"file size limit", SQLITE_IOERR_WRITE},
};

// The keys a level of play changes, with the values they hold at `frame` of `level`.
void PlayFrame(platform::PrefsStore& store, int level, int frame) {
  store.SetInt("Coins", level * 1000 + frame);
  if (frame % 10 == 0) store.SetInt("Crystals", level * 100 + frame / 10);
  if (frame % 25 == 0) store.SetInt("TowerIndex", level * 10 + frame / 25);
  store.OnFrameEnd();
}

constexpr int kFramesPerLevel = 60;

// The int value of `key` in the store of `dir`, as a run killed now would find it; 0 when
// absent. Read through a connection of its own that writes nothing.
int StoredInt(const std::filesystem::path& dir, const char* key) {
  const auto file = dir / platform::PrefsStore::kFileName;
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  int value = 0;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr) ==
          SQLITE_OK) {
    sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int(select, 0);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return value;
}

}  // namespace

class PrefsFullDiskTest : public testing::Test {
 protected:
  TempDir dir;
};

// A game that plays 30 levels with 256 KB free keeps every one: the log never takes the room.
// Unchecked, it grew to 4 MB before its first checkpoint and the writes failed from level 5 on.
TEST_F(PrefsFullDiskTest, ThirtyLevelsWithAQuarterMegabyteFreeKeepEveryLevel) {
  constexpr int kFirstLevel = 4;
  constexpr int kLevels = 30;
  for (const Shortage& shortage : kShortages) {
    SCOPED_TRACE(shortage.name);
    TempDir caseDir;
    {
      platform::PrefsStore store(caseDir.Path());
      store.SetInt("Level", kFirstLevel);
    }
    platform::log::Capture capture;
    {
      SmallDisk disk(256 * 1024, shortage.failCode);
      platform::PrefsStore store(caseDir.Path());
      for (int level = kFirstLevel; level < kFirstLevel + kLevels; ++level) {
        for (int frame = 0; frame < kFramesPerLevel; ++frame)
          PlayFrame(store, level, frame);
        store.SetInt("Level", level + 1);
        store.OnFrameEnd();
        ASSERT_EQ(StoredInt(caseDir.Path(), "Level"), level + 1);
      }
      store.OnAppQuit();
      EXPECT_EQ(disk.Refusals(), 0) << "the log grew into the last of the room";
    }
    EXPECT_FALSE(capture.Contains("cannot write")) << testing::PrintToString(capture.Lines());
    platform::PrefsStore reopened(caseDir.Path());
    constexpr int kLast = kFirstLevel + kLevels - 1;
    EXPECT_EQ(reopened.GetInt("Level", 0), kLast + 1);
    EXPECT_EQ(reopened.GetInt("Coins", 0), kLast * 1000 + kFramesPerLevel - 1);
    EXPECT_EQ(reopened.GetInt("Crystals", 0), kLast * 100 + (kFramesPerLevel - 1) / 10);
  }
}

// With less room than the log would take, writes fail for space again and again; each time the
// log is folded into the database and emptied, and the write goes through: nothing is lost, and
// nothing is said.
TEST_F(PrefsFullDiskTest, WritesThatFindNoRoomAreWrittenOnceTheLogIsEmptied) {
  for (const Shortage& shortage : kShortages) {
    SCOPED_TRACE(shortage.name);
    TempDir caseDir;
    { platform::PrefsStore(caseDir.Path()).SetInt("Level", 1); }
    platform::log::Capture capture;
    int refusals = 0;
    {
      SmallDisk disk(24 * 1024, shortage.failCode);
      platform::PrefsStore store(caseDir.Path());
      for (int level = 1; level <= 5; ++level) {
        for (int frame = 0; frame < kFramesPerLevel; ++frame) {
          PlayFrame(store, level, frame);
          ASSERT_EQ(StoredInt(caseDir.Path(), "Coins"), level * 1000 + frame)
              << "frame " << frame << " of level " << level << " did not reach the disk";
        }
      }
      refusals = disk.Refusals();
    }
    EXPECT_GT(refusals, 0) << "the room never ran out: the test shows nothing";
    EXPECT_FALSE(capture.Contains("cannot write")) << testing::PrintToString(capture.Lines());
  }
}

// The disk fills while the game runs; a frame, a pause or the quit that then finds no room for
// its write empties the log and writes again, instead of giving up.
TEST_F(PrefsFullDiskTest, AWriteThatFindsTheDiskFullFoldsTheLogAndTriesAgain) {
  using Store = platform::PrefsStore;
  struct Case {
    const char* name;
    void (*flush)(Store&);
  };
  const Case cases[] = {
      {"frame", [](Store& store) { store.OnFrameEnd(); }},
      {"pause", [](Store& store) { store.OnAppPause(true); }},
      {"quit", [](Store& store) { store.OnAppQuit(); }},
  };
  for (const Shortage& shortage : kShortages) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shortage.name) + ", " + c.name);
      TempDir caseDir;
      { Store(caseDir.Path()).SetInt("Level", 1); }
      platform::log::Capture capture;
      {
        SmallDisk disk(1 << 20, shortage.failCode);
        Store store(caseDir.Path());
        // A few frames in the log, then not a byte more on the disk.
        for (int frame = 0; frame < 8; ++frame)
          PlayFrame(store, 1, frame);
        disk.SetFree(0);
        store.SetInt("Level", 2);
        c.flush(store);
        EXPECT_GT(disk.Refusals(), 0) << "the write found room: the test shows nothing";
        EXPECT_EQ(StoredInt(caseDir.Path(), "Level"), 2);
      }
      EXPECT_FALSE(capture.Contains("cannot write")) << testing::PrintToString(capture.Lines());
      EXPECT_EQ(Store(caseDir.Path()).GetInt("Level", 0), 2);
    }
  }
}

}  // namespace kelvarra::test

/*
 * Passes SQLite's file operations on to the real file system while counting those that change
 * files, and makes them fail from a chosen one on. CutOpen pairs each file SQLite opens with a
 * real one behind it; the methods that change a file ask Step first, and the rest forward
 * directly. Opens, syncs and deletions also report to the PowerCutVfs, which keeps, by path, the
 * content that would outlast a power cut. The counter, the cut flag and that record are shared by
 * the open files and guarded by one mutex. PowerOff copies the record back onto the files, ready
 * for the database to be opened again.
 */
#include "tests/platform/storage/power_cut_vfs.h"

#include "platform/storage/file_io.h"

#include <sqlite3.h>

#include <fstream>

namespace kelvarra::test {

namespace {

// A file opened through the wrapper: SQLite allocates szOsFile bytes, the real file follows.
struct CutFile {
  // Must stay the first member: SQLite knows the file only by a sqlite3_file pointer, which
  // AsCutFile casts back to the whole struct.
  sqlite3_file base;
  PowerCutVfs* vfs;
  // Empty for SQLite's nameless temporary files, which are not modelled.
  std::string* path;
  // Points into the same allocation, just past this struct, so it is closed but never freed on its
  // own.
  sqlite3_file* real;
};

CutFile* AsCutFile(sqlite3_file* file) {
  return reinterpret_cast<CutFile*>(file);
}
sqlite3_file* RealOf(sqlite3_file* file) {
  return AsCutFile(file)->real;
}

int CutClose(sqlite3_file* file) {
  const int code = RealOf(file)->pMethods->xClose(RealOf(file));
  // SQLite releases the CutFile's memory without running a destructor, so the string from CutOpen
  // has to be deleted here.
  delete AsCutFile(file)->path;
  return code;
}
int CutRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset);
}
int CutWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  // Asked before the real write, so the write on which the cut falls leaves no bytes behind, not
  // even some of them.
  if (!AsCutFile(file)->vfs->Step()) return SQLITE_IOERR_WRITE;
  return RealOf(file)->pMethods->xWrite(RealOf(file), buffer, amount, offset);
}
int CutTruncate(sqlite3_file* file, sqlite3_int64 size) {
  if (!AsCutFile(file)->vfs->Step()) return SQLITE_IOERR_TRUNCATE;
  return RealOf(file)->pMethods->xTruncate(RealOf(file), size);
}
int CutSync(sqlite3_file* file, int flags) {
  if (!AsCutFile(file)->vfs->Step()) return SQLITE_IOERR_FSYNC;
  const int code = RealOf(file)->pMethods->xSync(RealOf(file), flags);
  // A failed sync promises nothing, so the record then stays as of the last good one.
  if (code == SQLITE_OK && AsCutFile(file)->path)
    AsCutFile(file)->vfs->Synced(*AsCutFile(file)->path);
  return code;
}
int CutFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return RealOf(file)->pMethods->xFileSize(RealOf(file), size);
}
int CutLock(sqlite3_file* file, int level) {
  return RealOf(file)->pMethods->xLock(RealOf(file), level);
}
int CutUnlock(sqlite3_file* file, int level) {
  return RealOf(file)->pMethods->xUnlock(RealOf(file), level);
}
int CutCheckReservedLock(sqlite3_file* file, int* reserved) {
  return RealOf(file)->pMethods->xCheckReservedLock(RealOf(file), reserved);
}
int CutFileControl(sqlite3_file* file, int op, void* argument) {
  return RealOf(file)->pMethods->xFileControl(RealOf(file), op, argument);
}
int CutSectorSize(sqlite3_file* file) {
  return RealOf(file)->pMethods->xSectorSize(RealOf(file));
}
int CutDeviceCharacteristics(sqlite3_file* file) {
  return RealOf(file)->pMethods->xDeviceCharacteristics(RealOf(file));
}
// The wal-index lives in shared memory that SQLite rebuilds from the log after a crash.
int CutShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  return RealOf(file)->pMethods->xShmMap(RealOf(file), region, size, extend, memory);
}
int CutShmLock(sqlite3_file* file, int offset, int count, int flags) {
  return RealOf(file)->pMethods->xShmLock(RealOf(file), offset, count, flags);
}
void CutShmBarrier(sqlite3_file* file) {
  RealOf(file)->pMethods->xShmBarrier(RealOf(file));
}
int CutShmUnmap(sqlite3_file* file, int deleteFlag) {
  return RealOf(file)->pMethods->xShmUnmap(RealOf(file), deleteFlag);
}
int CutFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
  return RealOf(file)->pMethods->xFetch(RealOf(file), offset, amount, pointer);
}
int CutUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
  return RealOf(file)->pMethods->xUnfetch(RealOf(file), offset, pointer);
}

// The entries are positional, in the order sqlite3_io_methods declares them. Version 3 announces
// the shared memory and fetch methods, which are forwarded without a check, so the real file's
// table must offer them too.
const sqlite3_io_methods kCutFileMethods = {
    3,
    CutClose,
    CutRead,
    CutWrite,
    CutTruncate,
    CutSync,
    CutFileSize,
    CutLock,
    CutUnlock,
    CutCheckReservedLock,
    CutFileControl,
    CutSectorSize,
    CutDeviceCharacteristics,
    CutShmMap,
    CutShmLock,
    CutShmBarrier,
    CutShmUnmap,
    CutFetch,
    CutUnfetch,
};

PowerCutVfs* OwnerOf(sqlite3_vfs* vfs) {
  return static_cast<PowerCutVfs*>(vfs->pAppData);
}

int CutOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  PowerCutVfs* owner = OwnerOf(vfs);
  CutFile* cut = AsCutFile(file);
  cut->vfs = owner;
  cut->path = nullptr;
  cut->real = reinterpret_cast<sqlite3_file*>(cut + 1);
  if (name) {
    cut->path = new std::string(name);
    // Has to run before the real open, which may create the file: a new file must be recorded as
    // absent, so that PowerOff removes it if it was never synced.
    owner->Opened(*cut->path);
  }
  // The real file system is handed its own sqlite3_vfs, because pAppData in the wrapper's one
  // points to the PowerCutVfs.
  const int code = owner->Real()->xOpen(owner->Real(), name, cut->real, flags, outFlags);
  // SQLite calls xClose only when pMethods is set, so a failed open cleans up here.
  if (code != SQLITE_OK || !cut->real->pMethods) {
    if (cut->real->pMethods) cut->real->pMethods->xClose(cut->real);
    delete cut->path;
    file->pMethods = nullptr;
    return code;
  }
  file->pMethods = &kCutFileMethods;
  return code;
}

int CutDelete(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
  PowerCutVfs* owner = OwnerOf(vfs);
  if (!owner->Step()) return SQLITE_IOERR_DELETE;
  const int code = owner->Real()->xDelete(owner->Real(), name, syncDirectory);
  if (code == SQLITE_OK) owner->Deleted(name, syncDirectory != 0);
  return code;
}

}  // namespace

PowerCutVfs::PowerCutVfs(int cutAtStep)
    : real_(sqlite3_vfs_find(nullptr)),
      vfs_(std::make_unique<sqlite3_vfs>()),
      cutAtStep_(cutAtStep) {
  // Everything but opening and deleting files is the real file system's.
  *vfs_ = *real_;
  vfs_->zName = "power-cut";
  vfs_->pAppData = this;
  vfs_->szOsFile = static_cast<int>(sizeof(CutFile)) + real_->szOsFile;
  vfs_->xOpen = &CutOpen;
  vfs_->xDelete = &CutDelete;
  // The copy brought along the real one's link in SQLite's list of file systems; registering sets
  // a new one.
  vfs_->pNext = nullptr;
  sqlite3_vfs_register(vfs_.get(), 1);
}

// Connections opened through the wrapper must be closed by now, since their files point to this
// object and to its method pointers' owner.
PowerCutVfs::~PowerCutVfs() {
  sqlite3_vfs_unregister(vfs_.get());
}

int PowerCutVfs::Steps() const {
  std::lock_guard lock(mutex_);
  return steps_;
}

bool PowerCutVfs::WasCut() const {
  std::lock_guard lock(mutex_);
  return cut_;
}

// Returns whether the change may go ahead. With cutAtStep_ 3, calls 1 and 2 return true, call 3
// sets cut_ and returns false, and later calls return false with steps_ left at 3. With 0 the
// incremented counter never matches, so a full run just counts its steps.
bool PowerCutVfs::Step() {
  std::lock_guard lock(mutex_);
  if (!cut_ && ++steps_ == cutAtStep_) cut_ = true;
  return !cut_;
}

void PowerCutVfs::Opened(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Only the first open looks at the file; on a later one it may hold writes that were never
  // synced, which must not enter the record.
  if (durable_.contains(path)) return;
  // A file met for the first time was on the disk before the walk began.
  Durable& durable = durable_[path];
  durable.exists = std::filesystem::exists(path);
  if (durable.exists) durable.data = platform::ReadFile(path).value_or("");
}

void PowerCutVfs::Synced(const std::string& path) {
  std::lock_guard lock(mutex_);
  // SQLite's unix layer also syncs the directory at a new log's first sync.
  durable_[path] = {true, platform::ReadFile(path).value_or("")};
}

void PowerCutVfs::Deleted(const std::string& path, bool directorySynced) {
  std::lock_guard lock(mutex_);
  // An empty entry means the file is gone for good. Without the directory sync the old entry
  // stays, and PowerOff brings the file back with its last synced content.
  if (directorySynced) durable_[path] = {};
}

void PowerCutVfs::PowerOff() {
  std::lock_guard lock(mutex_);
  for (const auto& [path, durable] : durable_) {
    std::error_code ignored;
    if (durable.exists) {
      // Truncating first drops unsynced bytes beyond the recorded length, and a file that was
      // deleted is created again.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << durable.data;
    } else {
      std::filesystem::remove(path, ignored);
    }
  }
}

}  // namespace kelvarra::test

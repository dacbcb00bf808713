#include "platform/storage/kept_file_names.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/kept_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace platform {

KeptFileNames::KeptFileNames(const std::filesystem::path& file, uint64_t tag)
    : path(file),
      previous(PreviousVersionPath(file).string()),
      linkedPrevious(TemporaryPath(previous, tag)),
      temporary(TemporaryPath(file, tag)),
      directory(file.parent_path()) {}

bool RegularOrMissing(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

Kept KeepAsPrevious(FileSystem& files, const KeptFileNames& names, bool writersOwn,
                    const std::filesystem::path& readOnlyDirectory) {
  const char* path = names.path.c_str();
  const char* linked = names.linkedPrevious.c_str();
  // A second name first, then renamed over the previous one: the previous name never goes
  // missing, and stays as it was when there is no file to keep.
  int linkedOk = files.Link(path, linked);
  if (linkedOk != 0 && errno == EEXIST && files.Unlink(linked) == 0) {
    linkedOk = files.Link(path, linked);  // left by a process killed between the two
  }
  if (linkedOk == 0) {
    if (files.Rename(linked, names.previous.c_str()) != 0) {
      files.Unlink(linked);
      return Kept::kNothing;
    }
    // A rename between two names of one file does nothing: the previous name held this version
    // already, as a process killed between keeping it and replacing it leaves it.
    if (!writersOwn) files.Unlink(linked);
    return Kept::kLinked;
  }
  if (errno == ENOENT) return Kept::kNothing;
  // A file system without second names: a copy, synced before it takes the name.
  const std::optional<std::string> text = ReadFile(names.path);
  return text && WriteFileAtomic(names.previous, *text, readOnlyDirectory) ? Kept::kCopied
                                                                           : Kept::kNothing;
}

SwapResult ReplaceBySwapping(FileSystem& files, const KeptFileNames& names,
                             std::string_view contents, bool mayKeep, int spare,
                             const std::filesystem::path& readOnlyDirectory) {
  SwapResult result;
  if (!RegularOrMissing(names.path.string())) {
    result.spare = spare;
    return result;
  }
  result.swapped = true;
  const char* path = names.path.c_str();
  const char* temporary = names.temporary.c_str();
  if (spare >= 0) {
    result.fd = spare;
    if (!WriteSpareTemporary(names.path, names.temporary, spare, contents, readOnlyDirectory))
      result.fd = -1;
  } else {
    result.fd = WriteFreshTemporary(names.path, names.temporary, contents, readOnlyDirectory);
  }
  if (result.fd < 0) return result;
  if (files.Exchange(temporary, path) != 0) {
    const int error = errno;
    // No file yet, so nothing to keep: the new one takes the name. Renamed over nothing, its data
    // is not written out in the call.
    if (error == ENOENT && files.Rename(temporary, path) == 0) return result;
    files.Close(result.fd);
    files.Unlink(temporary);
    result.fd = -1;
    if (error == EINVAL || error == ENOSYS) {
      result.swapped = false;
      result.refused = true;
      return result;
    }
    ReportWriteFailure(names.path,
                       fmt::format("{}: cannot put the new contents in place: {}; the old file "
                                   "is kept",
                                   names.path.string(), std::generic_category().message(error)),
                       readOnlyDirectory);
    return result;
  }
  // The temporary's name holds the version replaced: the previous one's name takes it, by a swap
  // over a previous version (whose name never goes missing), and by a rename where there is none.
  // A swap between two names of one file does nothing, and leaves the temporary's name to let go.
  if (mayKeep && RegularOrMissing(names.previous)) {
    const char* previous = names.previous.c_str();
    if (files.Exchange(temporary, previous) == 0) {
      result.kept = Kept::kLinked;
    } else if (errno == ENOENT && files.Rename(temporary, previous) == 0) {
      result.kept = Kept::kLinked;
      return result;
    }
  }
  // Neither name holds the version let go of, unless it was kept: the caller removes the
  // temporary's name.
  result.letGo = true;
  return result;
}

RenameResult ReplaceByRenaming(FileSystem& files, const KeptFileNames& names,
                               std::string_view contents, bool mayKeep, bool writersOwn,
                               const std::filesystem::path& readOnlyDirectory) {
  RenameResult result;
  // When the version at the path is not kept, no name holds it once the new one is in place.
  result.kept =
      mayKeep ? KeepAsPrevious(files, names, writersOwn, readOnlyDirectory) : Kept::kNothing;
  result.fd = ReplaceFileUnsynced(names.path, names.temporary, contents, readOnlyDirectory);
  return result;
}

}  // namespace platform

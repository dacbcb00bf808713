#pragma once
// The name steps of a kept file's save (see kept_file_writer.h for the rules they serve): put a
// new version in the file's place and keep the one it replaces as "<name>.previous", by swapping
// names where the file system can, else by a second name and renames. Each step is a function of
// the file system it is given and the names; what the writer remembers between saves is the
// caller's.

#include "platform/storage/file_system.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The names one kept file's saves go through, for the writer tagged `tag` (see TemporaryPath).
struct KeptFileNames {
  KeptFileNames(const std::filesystem::path& file, uint64_t tag);

  std::filesystem::path path;
  std::string previous;
  // The second name a save gives the version it keeps, before renaming it to `previous`: a
  // temporary file's name, so that start-up removes one left by a killed process.
  std::string linkedPrevious;
  // The new version's temporary name; after a swap, the name of the version it replaced.
  std::string temporary;
  std::filesystem::path directory;
};

// How the version a save replaced was kept as the previous one.
enum class Kept {
  kNothing,
  kLinked,  // the same file under the previous version's name
  kCopied,  // a synced copy, where the file system has no second names
};

// Whether `path` names a regular file, or nothing: what a swap of names may take the place of as a
// rename over it would (a rename fails over a directory, a swap does not).
bool RegularOrMissing(const std::string& path);

// What ReplaceBySwapping did.
struct SwapResult {
  // False where names cannot be swapped, or the file's name holds something other than a regular
  // file: the names are as they were and the temporary's name holds nothing; the save is still to
  // be made by renaming (see ReplaceByRenaming).
  bool swapped = false;
  // The file system refused to swap names (EINVAL or ENOSYS): not worth asking again.
  bool refused = false;
  // With `swapped`: the new version's descriptor, or -1 when the save failed (logged, the old
  // file left).
  int fd = -1;
  // The spare given, when it was not used (the file's name holds no regular file); else -1.
  int spare = -1;
  // Whether the version replaced was kept.
  Kept kept = Kept::kNothing;
  // The temporary's name holds the version let go of, to be removed before the next save.
  bool letGo = false;
};

// Writes the new version, into `spare` (an empty temporary open at the temporary's name, see
// CreateSpareTemporary) when it is not -1, else into a temporary of its own, and swaps it into
// the file's place, then the version it replaced into the previous one's when `mayKeep`.
// `readOnlyDirectory` (here and below): where failures go unsaid, see ReportWriteFailure.
SwapResult ReplaceBySwapping(FileSystem& files, const KeptFileNames& names,
                             std::string_view contents, bool mayKeep, int spare,
                             const std::filesystem::path& readOnlyDirectory);

// Keeps the version at `names.path` as the previous one: the same file under a second name, or a
// synced copy where the file system has no second names; nothing when there is no file.
// `writersOwn`: the version is one the caller wrote (and knows by number); one it did not write
// may already be the previous version's, as a process killed between keeping and replacing it
// leaves it.
Kept KeepAsPrevious(FileSystem& files, const KeptFileNames& names, bool writersOwn,
                    const std::filesystem::path& readOnlyDirectory);

// What ReplaceByRenaming did.
struct RenameResult {
  // The new version's descriptor, or -1 when the save failed (logged, the old file left).
  int fd = -1;
  Kept kept = Kept::kNothing;
};

// The save where names cannot be swapped: keeps the version at the path when `mayKeep` (see
// KeepAsPrevious), then renames the new version over it through the temporary's name.
RenameResult ReplaceByRenaming(FileSystem& files, const KeptFileNames& names,
                               std::string_view contents, bool mayKeep, bool writersOwn,
                               const std::filesystem::path& readOnlyDirectory);

}  // namespace platform

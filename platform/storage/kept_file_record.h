#pragma once
// What a kept-file writer (kept_file_writer.h) remembers of one kept file between its saves, and
// of each version it wrote. Guarded by the writer's mutex.

#include "platform/storage/kept_file_names.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

// What the temporary's name holds between two saves of its file, and who may use it.
enum class KeptTemporary {
  kNothing,  // or what a killed process left, which a save removes first
  kLetGo,    // the version a save let go of, for the writer's thread to remove
  kSpare,    // an empty temporary the writer's thread made, open at `spare`
  kMaking,   // the writer's thread is removing the name or making a spare
  kSaving,   // a save is using it
};

// One kept file, made at its first save and kept: its names, and which of the versions the
// writer wrote its names hold (0 when neither does, or the version is not the writer's).
struct KeptFile {
  KeptFile(const std::filesystem::path& path, uint64_t tag) : names(path, tag) {}

  KeptFileNames names;
  uint64_t atPath = 0;
  uint64_t atPrevious = 0;
  // The newest version whose data is synced.
  uint64_t synced = 0;
  // The spare temporary (see kept_file_spares.h).
  KeptTemporary temporaryHolds = KeptTemporary::kNothing;
  int spare = -1;
  // Its last save swapped names: the next is worth a spare.
  bool wantsSpare = false;
};

// The writer's kept files, in the order of their first saves.
using KeptFileList = std::vector<std::unique_ptr<KeptFile>>;

// A version written by the writer: its descriptor, open while a name holds it, so that it is
// synced through it and freed by the writer, not by the frame's unlink or rename.
struct WrittenVersion {
  uint64_t number = 0;
  int fd = -1;
  KeptFile* file = nullptr;

  // Whether the path or the previous version's name holds it.
  bool Named() const { return number == file->atPath || number == file->atPrevious; }
};

}  // namespace platform

#include "platform/storage/kept_file.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"

namespace platform {

namespace {

// What a version of a kept file gave.
struct Candidate {
  // The text, when the file is there and the check accepts it.
  std::optional<std::string> text;
  bool missing = false;
  // Otherwise why it cannot be used, and whether it was kept aside, so that no later write
  // overwrites it (an unread file may hold what a passing fault of the disk hid).
  std::string problem;
  bool keptAside = false;
};

Candidate Usable(const std::filesystem::path& path, const KeptFileCheck& check) {
  Candidate candidate;
  DataFileRead read = ReadDataFile(path);
  switch (read.outcome) {
    case DataFileRead::Outcome::kMissing:
      candidate.missing = true;
      candidate.problem = "missing";
      return candidate;
    case DataFileRead::Outcome::kRead:
      if (auto error = check(read.contents)) {
        candidate.problem = "not read: " + *error;
        break;
      }
      candidate.text = std::move(read.contents);
      return candidate;
    case DataFileRead::Outcome::kNotADataFile:
    case DataFileRead::Outcome::kUnreadable:
      candidate.problem = std::move(read.problem);
      break;
  }
  if (const auto aside = KeepAside(path)) {
    candidate.problem += "; kept as " + aside->string();
    candidate.keptAside = true;
  }
  return candidate;
}

}  // namespace

std::filesystem::path PreviousVersionPath(const std::filesystem::path& path) {
  return path.string() + ".previous";
}

std::optional<std::string> ReadKeptFile(const std::filesystem::path& path,
                                        const KeptFileCheck& check) {
  Candidate newest = Usable(path, check);
  if (newest.text || newest.missing) return std::move(newest.text);
  if (!newest.keptAside) {
    // Still in its place: the previous version put there would overwrite it.
    log::Warn("{}: {}; left in place, the previous version not restored", path.string(),
              newest.problem);
    return std::nullopt;
  }
  const std::filesystem::path previous = PreviousVersionPath(path);
  Candidate older = Usable(previous, check);
  if (!older.text) {
    log::Warn("{}: {}; no previous version to restore ({}: {})", path.string(), newest.problem,
              previous.string(), older.problem);
    return std::nullopt;
  }
  // Back in place, so that every reader of this start finds the same text and the next write
  // keeps it as the previous version again.
  WriteFileAtomic(path, *older.text);
  log::Warn("{}: {}; restored from the previous version, {}", path.string(), newest.problem,
            previous.string());
  return std::move(older.text);
}

}  // namespace platform

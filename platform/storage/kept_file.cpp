#include "platform/storage/kept_file.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"

namespace platform {

namespace {

// The file's text when `check` accepts it; else nothing, with the reason in `problem` and a
// rejected file kept aside.
std::optional<std::string> Usable(const std::filesystem::path& path, const KeptFileCheck& check,
                                  std::string& problem) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) {
    problem = "cannot be read";
    return std::nullopt;
  }
  if (auto error = check(*text)) {
    const auto aside = KeepAside(path);
    problem = "not read: " + *error + (aside ? "; kept as " + aside->string() : "");
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::filesystem::path PreviousVersionPath(const std::filesystem::path& path) {
  return path.string() + ".previous";
}

std::optional<std::string> ReadKeptFile(const std::filesystem::path& path,
                                        const KeptFileCheck& check) {
  if (!FileExists(path)) return std::nullopt;
  std::string problem;
  if (std::optional<std::string> text = Usable(path, check, problem)) return text;

  const std::filesystem::path previous = PreviousVersionPath(path);
  std::string previousProblem = "missing";
  std::optional<std::string> older;
  if (FileExists(previous)) older = Usable(previous, check, previousProblem);
  if (!older) {
    log::Warn("{}: {}; no previous version to restore ({}: {})", path.string(), problem,
              previous.string(), previousProblem);
    return std::nullopt;
  }
  // Back in place, so that every reader of this start finds the same text and the next write
  // keeps it as the previous version again.
  WriteFileAtomic(path, *older);
  log::Warn("{}: {}; restored from the previous version, {}", path.string(), problem,
            previous.string());
  return older;
}

}  // namespace platform

#pragma once
// Runs test code in a child process that cannot write to a read-only directory. Root writes
// wherever it likes whatever the permissions say, so as root the child first takes the ids of
// the unprivileged "nobody" user.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kelvarra::test {

// Makes `directory` read-only (r-x for everyone, its parent traversable) for its lifetime, then
// writable again so that it can be removed.
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(std::filesystem::path directory);
  ~ReadOnlyDirectory();
  ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
  ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

 private:
  std::filesystem::path directory_;
};

// Runs `body` in a child process without root's powers over files. What `body` returned: empty
// when all went well, else what went wrong. Nothing when the ids could not be dropped (the
// caller skips its test).
std::optional<std::string> RunWithoutRoot(const std::function<std::string()>& body);

}  // namespace kelvarra::test

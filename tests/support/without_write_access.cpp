/*
 * Forks a child that gives up root, runs the body and sends the returned text back through a pipe.
 * The parent reads to the end, reaps the child and turns text and exit status into the result. The
 * directory guard works by permissions alone, which don't bind root, hence the pairing of the two.
 */
#include "tests/support/without_write_access.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace kelvarra::test {

namespace {

constexpr uid_t kNobody = 65534;
// Travels through the same pipe as the body's text, so a body must not return exactly this string.
constexpr const char* kCannotDrop = "\x01";

void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    // A write may take only part of the text, so the loop continues from where it stopped.
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace

ReadOnlyDirectory::ReadOnlyDirectory(std::filesystem::path directory)
    : directory_(std::move(directory)) {
  using std::filesystem::perms;
  std::filesystem::permissions(directory_.parent_path(),
                               perms::owner_all | perms::group_exec | perms::others_exec);
  std::filesystem::permissions(directory_, perms::owner_read | perms::owner_exec |
                                               perms::group_read | perms::group_exec |
                                               perms::others_read | perms::others_exec);
}

ReadOnlyDirectory::~ReadOnlyDirectory() {
  std::error_code ignored;
  std::filesystem::permissions(directory_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
}

std::optional<std::string> RunWithoutRoot(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "cannot create a pipe";
  // Text still buffered here would be copied into the child and printed twice, since the child
  // flushes too.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    ::close(channel[0]);
    // The order matters: setuid comes last because the two group calls need the privileges it
    // gives up.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      WriteAll(channel[1], kCannotDrop);
      ::_exit(0);
    }
    WriteAll(channel[1], body());
    ::close(channel[1]);
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(channel[1]);
  // Read before waiting: a child with more text than the pipe holds blocks until someone reads.
  std::string result;
  char buffer[4096];
  for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<size_t>(count));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (result == kCannotDrop) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return result + " (the child process ended with status " + std::to_string(status) + ")";
  return result;
}

}  // namespace kelvarra::test

#pragma once
// The diagnostic log: one process-wide logger writing to standard error.

#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
  spdlog::debug(format, std::forward<Args>(args)...);
}
template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  spdlog::info(format, std::forward<Args>(args)...);
}
template <class... Args>
void Warn(fmt::format_string<Args...> format, Args&&... args) {
  spdlog::warn(format, std::forward<Args>(args)...);
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  spdlog::error(format, std::forward<Args>(args)...);
}

// The most bytes of outside input (a script's line, a replay's path, a key) a message echoes.
inline constexpr size_t kEchoLimit = 200;

// `input` to echo in a message: whole when it has at most kEchoLimit bytes, else its start (cut
// before a UTF-8 sequence, never inside one) and "… (N bytes)", so that one bad line of a file
// never makes one huge log line.
std::string Echo(std::string_view input);

// Only warnings and errors reach standard error when quiet.
void SetQuiet(bool quiet);

// Collects every line logged while it lives, whatever the level; for tests and bug reports.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<std::string> Lines() const;
  // Whether any captured line contains `text`.
  bool Contains(const std::string& text) const;

 private:
  std::shared_ptr<spdlog::sinks::sink> sink_;
};

}  // namespace platform::log

/*
 * Refuses empty names, absolute paths and drive prefixes, then looks at each part between slashes
 * of either kind.
 */
#include "platform/content/content_name.h"

namespace platform {

std::optional<std::string> CheckContentName(std::string_view what, std::string_view name) {
  const auto refuse = [&](std::string_view why) {
    return std::string(what) + " name \"" + std::string(name) + "\" " + std::string(why);
  };
  if (name.empty()) return refuse("is empty");
  const bool absolute =
      name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':');
  if (absolute) return refuse("leaves content/");
  size_t start = 0;
  // Only a whole part equal to ".." is refused: "a/../b" fails, "a..b" passes. The <= admits the
  // empty part after a trailing slash.
  while (start <= name.size()) {
    const size_t end = name.find_first_of("/\\", start);
    const std::string_view part =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return refuse("leaves content/");
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace platform

#pragma once
// The names a directory holds, as storage tests expect them: a temporary file's name without the
// process id and tag that make it its writer's own.

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kelvarra::test {

// "Save.txt.tmp-4242-3" as "Save.txt.tmp"; any other name as it is.
inline std::string WithoutWriterTag(const std::string& name) {
  static const std::regex tagged(R"((.+\.tmp)-\d+-\d+)");
  std::smatch match;
  return std::regex_match(name, match, tagged) ? match[1].str() : name;
}

// The names in `dir`, temporaries without their writers' tags, each as often as it occurs.
inline std::multiset<std::string> NamesIn(const std::filesystem::path& dir) {
  std::multiset<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(WithoutWriterTag(entry.path().filename().string()));
  return names;
}

// The temporaries of `file` in `dir` (its writers' "<file>.tmp-<pid>-<tag>"), sorted.
inline std::vector<std::filesystem::path> TemporariesOf(const std::filesystem::path& dir,
                                                        const std::string& file) {
  std::vector<std::filesystem::path> temporaries;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != WithoutWriterTag(name) && WithoutWriterTag(name) == file + ".tmp")
      temporaries.push_back(entry.path());
  }
  std::sort(temporaries.begin(), temporaries.end());
  return temporaries;
}

}  // namespace kelvarra::test

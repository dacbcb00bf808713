#pragma once
// Reading the JSON-lines files the services write, for tests.

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace kelvarra::test {

inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  return lines;
}

// The line with its leading "time" value replaced by 0, so the rest compares as exact text.
inline std::string WithoutTime(const std::string& line) {
  static const std::regex kTime(R"(^\{"time":-?[0-9]+,)");
  return std::regex_replace(line, kTime, R"({"time":0,)");
}

}  // namespace kelvarra::test

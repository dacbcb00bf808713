#pragma once
// Runs the kelvarra executable as a user would, with its output captured.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace kelvarra::test {

struct RunResult {
  int exitCode;
  std::string output;  // standard output and standard error
};

inline RunResult RunKelvarra(const std::string& arguments) {
  const std::string command = std::string(KELVARRA_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  RunResult result{-1, {}};
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    result.output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace kelvarra::test

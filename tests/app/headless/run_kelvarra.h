#pragma once
// Runs the kelvarra executable as a user would, with its output captured, and reads what a
// scripted run leaves behind: its dumps and their progress keys and objects.

#include "platform/storage/file_io.h"
#include "platform/storage/json.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace kelvarra::test {

struct RunResult {
  int exitCode;
  std::string output;  // standard output and standard error
};

// `environment` goes before the command, as in "env -u XDG_DATA_HOME HOME=/tmp/h"; `binary` is
// the build's kelvarra unless a copy is given.
inline RunResult RunKelvarra(const std::string& arguments, const std::string& environment = "",
                             const std::string& binary = KELVARRA_BINARY) {
  const std::string command = environment + " " + binary + " " + arguments + " 2>&1";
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

// Scripted headless runs on one data directory (dir / "data"), kept for the whole test.
class ScriptedRun : public testing::Test {
 protected:
  // Runs the script headless, DUMP in it standing for the temp directory; `arguments` add flags
  // (another content directory, a scene).
  void Run(std::string script, const std::string& arguments = "") {
    for (size_t at; (at = script.find("DUMP")) != std::string::npos;) {
      script.replace(at, 4, dir.Path().string());
    }
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "script.txt", script));
    const RunResult run =
        RunKelvarra("--headless --quiet " + arguments + " --data-dir " + (dir / "data").string() +
                    " --script " + (dir / "script.txt").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }

  // The dump the script wrote as DUMP/<name>.json.
  platform::Json Dump(const std::string& name) const {
    const auto text = platform::ReadFile(dir / (name + ".json"));
    EXPECT_TRUE(text) << name;
    return text ? platform::Json::parse(*text) : platform::Json{};
  }

  // A progress key's value in a dump; null when the key is absent.
  static platform::Json Key(const platform::Json& dump, const std::string& key) {
    return dump["prefs"].contains(key) ? dump["prefs"][key]["value"] : platform::Json{};
  }

  // The object at `path` in a dump; null when there is none.
  static platform::Json Object(const platform::Json& dump, const std::string& path) {
    for (const platform::Json& object : dump["objects"]) {
      if (object["path"] == path) return object;
    }
    return {};
  }

  TempDir dir;
};

}  // namespace kelvarra::test

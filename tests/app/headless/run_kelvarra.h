#pragma once
// Runs the kelvarra executable as a user would, with its output captured, and reads what a
// scripted run leaves behind: its dumps and their progress keys and objects.

#include "platform/storage/file_io.h"
#include "platform/storage/json.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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

// The executable started in the background with `arguments`, its standard output and error going
// to `log`, and `environment` ("NAME=value") set over the test's own; -1 when it could not start.
// The caller waits for it (waitpid).
inline pid_t StartKelvarra(std::vector<std::string> arguments, const std::filesystem::path& log,
                           const std::vector<std::string>& environment = {}) {
  arguments.insert(arguments.begin(), KELVARRA_BINARY);
  std::vector<char*> argv;
  for (std::string& word : arguments)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string text = *variable;
    const std::string name = text.substr(0, text.find('=') + 1);
    const bool replaced =
        std::any_of(variables.begin(), variables.end(),
                    [&](const std::string& given) { return given.starts_with(name); });
    if (!replaced) variables.push_back(text);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Waits until `ready` holds or the process `pid` has ended; false when it ended first (it is then
// reaped).
inline bool WaitUntil(pid_t pid, const std::function<bool()>& ready) {
  while (!ready()) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::yield();
  }
  return true;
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

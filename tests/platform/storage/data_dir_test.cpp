/*
 * Checks how the data directory is picked from the command-line value, XDG_DATA_HOME and HOME, in
 * that order, and that the chosen directory gets created. The table-driven tests set both
 * variables through scoped guards for each case, so the machine's own settings neither affect a
 * case nor stay changed. A failure must come back as an error text with an empty path.
 */
#include "platform/storage/data_dir.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kelvarra::test {

namespace {

// Sets or unsets an environment variable for its lifetime, then restores the old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string before the change, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty old_ means the variable did not exist, so it is removed again rather than left set
    // to an empty string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, whenever its own lifetime ended.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(DataDir, CommandLineThenXdgThenHome) {
  TempDir root;
  const std::string flag = (root / "flag" / "nested").string();
  const std::string xdg = (root / "xdg").string();
  const std::string home = (root / "home").string();
  struct Case {
    const char* name;
    std::optional<std::string> commandLine;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> homeDir;
    std::filesystem::path expected;
  };
  // The flag's path is used exactly as given, while the other two sources get a kelvarra folder
  // below them. An empty string sets a variable to nothing; nullopt unsets it.
  const Case cases[] = {
      {"flag wins over both", flag, xdg, home, flag},
      {"xdg wins over home", std::nullopt, xdg, home, root / "xdg" / "kelvarra"},
      {"empty xdg is ignored", std::nullopt, "", home, root / "home/.local/share/kelvarra"},
      {"relative xdg is ignored", std::nullopt, "relative/dir", home,
       root / "home/.local/share/kelvarra"},
      {"unset xdg", std::nullopt, std::nullopt, home, root / "home/.local/share/kelvarra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv homeEnv("HOME", c.homeDir);
    const platform::DataDirResult result = platform::ResolveDataDir(c.commandLine);
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.path, c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
  }
}

TEST(DataDir, RelativeFlagBecomesAbsolute) {
  TempDir root;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(root.Path());
  const platform::DataDirResult result = platform::ResolveDataDir("relative/data");
  // Restored before the assertions, since a failing ASSERT returns at once and would leave later
  // tests in the temporary directory.
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.path, root / "relative" / "data");
  EXPECT_TRUE(std::filesystem::is_directory(root / "relative" / "data"));
}

TEST(DataDir, FailuresSayWhichPathAndWhy) {
  TempDir root;
  // A regular file cannot have children, so creating file/data below it has to fail.
  std::ofstream(root / "file") << "in the way";
  const std::string underFile = (root / "file" / "data").string();
  struct Case {
    const char* name;
    std::optional<std::string> commandLine;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> homeDir;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"under a regular file",
       underFile,
       std::nullopt,
       std::nullopt,
       {underFile, "--data-dir", "cannot create"}},
      {"a regular file",
       (root / "file").string(),
       std::nullopt,
       std::nullopt,
       {(root / "file").string()}},
      {"xdg under a file", std::nullopt, underFile, std::nullopt, {underFile, "$XDG_DATA_HOME"}},
      {"empty flag", "", std::nullopt, std::nullopt, {"--data-dir", "empty"}},
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, {"HOME", "XDG_DATA_HOME"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv homeEnv("HOME", c.homeDir);
    const platform::DataDirResult result = platform::ResolveDataDir(c.commandLine);
    ASSERT_FALSE(result.Ok());
    EXPECT_TRUE(result.path.empty());
    for (const std::string& mention : c.mentions)
      EXPECT_NE(result.error.find(mention), std::string::npos) << result.error;
  }
}

}  // namespace kelvarra::test

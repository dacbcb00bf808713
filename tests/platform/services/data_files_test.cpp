// The data directory's files the services read or append to: something other than a regular file
// of bounded size in a file's place is one warning naming it, is left as it is, and never stops or
// blocks the start.

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/storage/file_io.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace platform::data_files_test {
namespace {

namespace fs = std::filesystem;
using kelvarra::test::TempDir;

constexpr const char* kWellFormedKey = "Q7X2M9K4T1W8R5Z3N6B0V2C7L4H9J1P5";

struct Special {
  const char* name;
  std::function<void(const fs::path&)> make;
  // What the warning calls it.
  std::string what;
  // Whether `path` is still what `make` made.
  std::function<bool(const fs::path&)> unchanged;
};

const Special kSpecials[] = {
    {"a directory", [](const fs::path& path) { fs::create_directory(path); },
     "a directory, not a regular file",
     [](const fs::path& path) { return fs::is_directory(path) && fs::is_empty(path); }},
    {"a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
     "a FIFO, not a regular file", [](const fs::path& path) { return fs::is_fifo(path); }},
    {"a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
     "a character device, not a regular file",
     [](const fs::path& path) {
       return fs::is_symlink(path) && fs::read_symlink(path) == "/dev/zero";
     }},
    {"a file too large",
     [](const fs::path& path) {
       // Sparse: it takes no room on the disk.
       ASSERT_TRUE(WriteFileAtomic(path, "{}"));
       fs::resize_file(path, kMaxDataFileBytes + 1);
     },
     "a file of " + std::to_string(kMaxDataFileBytes + 1) + " bytes, more than the " +
         std::to_string(kMaxDataFileBytes) + " a data file may hold",
     [](const fs::path& path) {
       return fs::is_regular_file(path) && fs::file_size(path) == kMaxDataFileBytes + 1;
     }},
};

struct Reader {
  std::string file;
  // Reads the data directory's file as the service does at start-up and through a run.
  std::function<void(const fs::path& dataDir)> use;
};

const Reader kReaders[] = {
    {std::string(Attribution::kSettingsFileName),
     [](const fs::path& dataDir) { EXPECT_FALSE(Attribution::ResolveKey(dataDir)); }},
    {std::string(Analytics::kFileName),
     [](const fs::path& dataDir) {
       Analytics analytics(dataDir);
       analytics.Initialise();
       analytics.Flush();
       analytics.ProgressionEvent(ProgressionStatus::Start, "Level 1");
       analytics.OnAppQuit();
     }},
    {std::string(Attribution::kFileName),
     [](const fs::path& dataDir) {
       Attribution attribution(dataDir);
       ASSERT_TRUE(attribution.Instance({kWellFormedKey, "a test"}));
       attribution.Connect();
       attribution.Connect();
     }},
};

TEST(DataFiles, SomethingOtherThanARegularFileOfBoundedSizeIsOneWarningAndLeftAlone) {
  unsetenv(Attribution::kEnvironmentVariable);
  for (const Reader& reader : kReaders) {
    for (const Special& special : kSpecials) {
      SCOPED_TRACE(reader.file + " as " + special.name);
      TempDir dataDir;
      const fs::path path = dataDir / reader.file;
      special.make(path);
      log::Capture log;
      reader.use(dataDir.Path());
      int warnings = 0;
      for (const std::string& line : log.Lines()) {
        SCOPED_TRACE(line);
        if (line.find(reader.file) == std::string::npos) continue;
        ++warnings;
        EXPECT_NE(line.find("[warning] " + path.string() + ": " + special.what + ";"),
                  std::string::npos);
      }
      EXPECT_EQ(warnings, 1);
      EXPECT_TRUE(special.unchanged(path));
    }
  }
}

}  // namespace
}  // namespace platform::data_files_test

// A progress store the game cannot use but must not replace stops the game at its start.

#include "platform/storage/prefs_store.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kelvarra::test {
namespace {

// A directory where the store's log should be once made SQLite refuse the intact store as
// damaged: it was set aside and the player started again at level 1.
TEST(PrefsStartUp, AStoreBesideADirectoryInThePlaceOfItsLogStopsTheGameNamingIt) {
  TempDir dir;
  const auto data = dir / "data";
  std::filesystem::create_directory(data);
  { platform::PrefsStore(data).SetInt("Level", 7); }
  const auto log = data / (std::string(platform::PrefsStore::kFileName) + "-wal");
  std::filesystem::create_directory(log);

  const RunResult run = RunKelvarra("--headless --frames 2 --data-dir " + data.string());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find(log.string() + " is a directory"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("damaged"), std::string::npos) << run.output;

  std::filesystem::remove(log);
  EXPECT_EQ(platform::PrefsStore(data).GetInt("Level", 0), 7);
}

}  // namespace
}  // namespace kelvarra::test

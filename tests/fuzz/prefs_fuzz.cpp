// The prefs database and its write-ahead log: whatever prefs.sqlite3 or prefs.sqlite3-wal hold,
// the store opens without crashing (setting a damaged file aside), and afterwards keeps what is
// written to it across a restart. The input's first byte picks the file: even for the database,
// odd for the log beside a good database; the rest is the file.

#include "platform/storage/prefs_store.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/temp_dir.h"

#include <fstream>

namespace kelvarra::fuzz {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

// A database the store wrote and closed, with a few keys of both types.
const std::string& GoodDatabase() {
  static const std::string bytes = [] {
    kelvarra::test::TempDir dir;
    {
      platform::PrefsStore store(dir.Path());
      store.SetInt("Coins", 120);
      store.SetFloat("Volume", 0.5f);
      store.OnAppQuit();
    }
    return platform::ReadFile(dir / platform::PrefsStore::kFileName).value();
  }();
  return bytes;
}

}  // namespace
}  // namespace kelvarra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvarra::fuzz;
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  kelvarra::test::TempDir dir;
  const fs::path database = dir / platform::PrefsStore::kFileName;
  if (data[0] % 2 == 0) {
    WriteBytes(database, file);
  } else {
    WriteBytes(database, GoodDatabase());
    WriteBytes(dir / (std::string(platform::PrefsStore::kFileName) + "-wal"), file);
  }

  bool persistent = false;
  {
    platform::PrefsStore store(dir.Path());
    (void)store.Entries();
    persistent = store.IsPersistent();
    store.SetInt("FuzzCheck", 7);
    store.SetFloat("FuzzFloat", -0.0f);
    store.OnAppQuit();
  }
  platform::PrefsStore reopened(dir.Path());
  if (persistent) {
    Check(reopened.GetInt("FuzzCheck", 0) == 7, "a key written after opening is lost");
    Check(reopened.HasKey("FuzzFloat"), "a float written after opening is lost");
  }
  return 0;
}

#include "platform/storage/file_io.h"
#include "platform/storage/prefs_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A fresh directory under the temporary folder ($TMPDIR picks the disk), removed afterwards.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelvarra-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// 10,000 keys changed in one frame, written by its one flush.
void BM_PrefsTenThousandWritesOneFlush(benchmark::State& state) {
  BenchDir dir;
  platform::PrefsStore store(dir.Path());
  std::vector<std::string> keys;
  for (int i = 0; i < 10000; ++i)
    keys.push_back("Level" + std::to_string(i) + "Stars");
  int32_t round = 0;
  for (auto _ : state) {
    ++round;
    for (const std::string& key : keys)
      store.SetInt(key, round);
    store.OnFrameEnd();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_PrefsTenThousandWritesOneFlush)->Unit(benchmark::kMillisecond);

// A typical frame: one key changed and flushed.
void BM_PrefsSingleKeyFrame(benchmark::State& state) {
  BenchDir dir;
  platform::PrefsStore store(dir.Path());
  int32_t coins = 0;
  for (auto _ : state) {
    store.SetInt("Coins", ++coins);
    store.OnFrameEnd();
  }
}
BENCHMARK(BM_PrefsSingleKeyFrame)->Unit(benchmark::kMicrosecond);

// Most frames: nothing changed, nothing written.
void BM_PrefsFrameWithoutChanges(benchmark::State& state) {
  BenchDir dir;
  platform::PrefsStore store(dir.Path());
  store.SetInt("Coins", 1);
  store.OnFrameEnd();
  for (auto _ : state) {
    store.SetInt("Coins", 1);
    store.OnFrameEnd();
  }
}
BENCHMARK(BM_PrefsFrameWithoutChanges)->Unit(benchmark::kNanosecond);

// A save file of 1 KB replaced atomically, synced to disk.
void BM_WriteFileAtomic1KB(benchmark::State& state) {
  BenchDir dir;
  const auto path = dir.Path() / "Save.txt";
  const std::string contents(1024, 'x');
  for (auto _ : state) {
    if (!platform::WriteFileAtomic(path, contents)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteFileAtomic1KB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

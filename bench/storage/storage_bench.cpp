#include "platform/storage/file_io.h"
#include "platform/storage/json_record.h"
#include "platform/storage/kept_file_writer.h"
#include "platform/storage/prefs_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The board file's shape: a platform index and the level of its tower.
struct BenchPlace {
  int PlaceIndex = 0;
  int Towerlevel = 0;
};
struct BenchBoard {
  std::vector<BenchPlace> PlatformTower;
};
KELVARRA_JSON_RECORD(BenchPlace, PlaceIndex, Towerlevel)
KELVARRA_JSON_RECORD(BenchBoard, PlatformTower)

// A record of every field kind, floats most of all.
struct BenchMixed {
  std::string name;
  std::vector<float> curve;
  std::vector<std::string> tags;
  bool enabled = false;
};
KELVARRA_JSON_RECORD(BenchMixed, name, curve, tags, enabled)

BenchBoard Board() {
  BenchBoard board;
  for (int i = 0; i < 30; ++i)
    board.PlatformTower.push_back({i, i % 11 - 1});
  return board;
}

BenchMixed Mixed() {
  BenchMixed mixed{"Tower level curve", {}, {}, true};
  for (int i = 0; i < 1000; ++i)
    mixed.curve.push_back(static_cast<float>(i) * 0.37f - 12.5f);
  for (int i = 0; i < 50; ++i)
    mixed.tags.push_back("tag \"" + std::to_string(i) + "\"");
  return mixed;
}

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

// Times one call per iteration and reports the min, median and 99th percentile of the calls, in
// microseconds, as counters: a save's cost on the frame thread is its worst frames as much as its
// typical one.
class CallTimes {
 public:
  explicit CallTimes(benchmark::State& state) : state_(state) { seconds_.reserve(1 << 20); }
  ~CallTimes() {
    std::sort(seconds_.begin(), seconds_.end());
    if (seconds_.empty()) return;
    auto at = [&](double share) {
      return seconds_[std::min(seconds_.size() - 1, size_t(share * double(seconds_.size())))] * 1e6;
    };
    state_.counters["min_us"] = seconds_.front() * 1e6;
    state_.counters["median_us"] = at(0.5);
    state_.counters["p99_us"] = at(0.99);
  }
  template <class Call>
  void Time(Call&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state_.SetIterationTime(seconds);
    if (seconds_.size() < seconds_.capacity()) seconds_.push_back(seconds);
  }

 private:
  benchmark::State& state_;
  std::vector<double> seconds_;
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

// A typical frame that pays coins: one key changed, and the frame-end flush on the frame thread.
void BM_PrefsSingleKeyFrame(benchmark::State& state) {
  BenchDir dir;
  platform::PrefsStore store(dir.Path());
  int32_t coins = 0;
  CallTimes times(state);
  for (auto _ : state) {
    store.SetInt("Coins", ++coins);
    times.Time([&] { store.OnFrameEnd(); });
  }
}
BENCHMARK(BM_PrefsSingleKeyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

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

// Save.txt's twelve platforms saved through the writer of kept files, as the game saves it. Arg
// 0: the time is the frame thread's (the replaced version kept as the previous one, the new file
// written and swapped into place) while the writer's thread syncs, saves back to back. Arg 1: each
// save is waited for until it is on the disk, as every save was before the writer had a thread of
// its own. Arg 2: as 0, one save a frame at 60 frames a second, so that the writer's thread has
// had the time to make the next save's temporary file.
void BM_KeptFileSave(benchmark::State& state) {
  const bool waitForDisk = state.range(0) == 1;
  const bool oneAFrame = state.range(0) == 2;
  BenchDir dir;
  const auto path = dir.Path() / "Save.txt";
  BenchBoard board;
  for (int i = 0; i < 12; ++i)
    board.PlatformTower.push_back({i, i % 6 + 1});
  platform::KeptFileWriter files(waitForDisk ? platform::KeptFileWriter::Syncing::kAtFrameEnd
                                             : platform::KeptFileWriter::Syncing::kInTheBackground);
  CallTimes times(state);
  for (auto _ : state) {
    board.PlatformTower[0].Towerlevel = board.PlatformTower[0].Towerlevel % 10 + 1;
    times.Time([&] {
      if (!files.ReplaceRecord(path, board) || (waitForDisk && !files.SyncNow())) {
        state.SkipWithError("save failed");
      }
    });
    if (oneAFrame) std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  files.SyncNow();
}
BENCHMARK(BM_KeptFileSave)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Eight seconds of frames.
BENCHMARK(BM_KeptFileSave)->Arg(2)->Iterations(480)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Save.txt's board of 30 platforms written as text.
void BM_RecordWriteBoard(benchmark::State& state) {
  const BenchBoard board = Board();
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::ToJson(board));
}
BENCHMARK(BM_RecordWriteBoard)->Unit(benchmark::kMicrosecond);

// Save.txt's board of 30 platforms read back.
void BM_RecordReadBoard(benchmark::State& state) {
  const std::string text = platform::ToJson(Board());
  for (auto _ : state) {
    BenchBoard board;
    if (platform::FromJson(text, board)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(board);
  }
}
BENCHMARK(BM_RecordReadBoard)->Unit(benchmark::kMicrosecond);

// 1,000 floats, 50 strings with quotes to escape.
void BM_RecordWriteMixed(benchmark::State& state) {
  const BenchMixed mixed = Mixed();
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::ToJson(mixed));
}
BENCHMARK(BM_RecordWriteMixed)->Unit(benchmark::kMicrosecond);

void BM_RecordReadMixed(benchmark::State& state) {
  const std::string text = platform::ToJson(Mixed());
  for (auto _ : state) {
    BenchMixed mixed;
    if (platform::FromJson(text, mixed)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(mixed);
  }
}
BENCHMARK(BM_RecordReadMixed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The frame thread's cost of raising analytics events, and the writer's throughput to a file.

#include "platform/services/analytics.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform {
namespace {

class DiscardingSink : public AnalyticsSink {
 public:
  // Reads one field through DoNotOptimize, so that the compiler cannot drop the event as unused.
  void Write(const AnalyticsEvent& event) override { benchmark::DoNotOptimize(event.timeSeconds); }
  void Flush() override {}
  void Close() override {}
};

// A data directory of its own under the system's temporary folder, removed afterwards.
class BenchDir {
 public:
  // The process id in the name keeps benchmark processes running at the same time out of each
  // other's files.
  BenchDir()
      : path_(std::filesystem::temp_directory_path() /
              ("kelvarra-bench-services-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~BenchDir() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_ProgressionEventRaise(benchmark::State& state) {
  Analytics analytics(std::make_unique<DiscardingSink>());
  for (auto _ : state)
    analytics.ProgressionEvent(ProgressionStatus::Start, "Level 12");
  analytics.Flush();
  state.counters["dropped"] = static_cast<double>(analytics.DroppedEvents());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressionEventRaise);

void BM_ProgressionEventsToFile(benchmark::State& state) {
  const auto batch = static_cast<int>(state.range(0));
  // Declared before the analytics and so destroyed after it: the directory outlives the object
  // that writes into it.
  BenchDir dir;
  Analytics analytics(dir.Path());
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i)
      analytics.ProgressionEvent(ProgressionStatus::Complete, "Level 12");
    // Timed with the raises, so a batch of 1024 shares one flush among 1024 events while a batch
    // of 1 pays for a flush per event.
    analytics.Flush();
  }
  state.counters["dropped"] = static_cast<double>(analytics.DroppedEvents());
  // Counts events rather than batches: 10 iterations of 64 are 640 items, which makes the rates of
  // the three batch sizes comparable.
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_ProgressionEventsToFile)->Arg(1)->Arg(64)->Arg(1024);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();

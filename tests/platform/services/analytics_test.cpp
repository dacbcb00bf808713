/*
 * Checks that analytics events reach their file as one JSON object per line, in order, and that
 * callers neither wait nor fail when the output is slow or can't be opened. Events pass through a
 * queue of limited size to a writer, which hands them to a sink. Flush, quitting and the
 * destructor are the points after which a test may read the output. For the full queue, a gated
 * sink replaces the file and holds the writer still.
 */
#include "platform/services/analytics.h"

#include "platform/core/log.h"
#include "platform/services/unix_time.h"
#include "tests/platform/services/json_lines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

using kelvarra::test::ReadLines;
using kelvarra::test::TempDir;
using kelvarra::test::TestWorld;
using kelvarra::test::WithoutTime;

TEST(Analytics, QuitLeavesExactlyTheEventsInOrder) {
  TestWorld world;
  auto& analytics = world.engine.AddService<Analytics>(world.dataDir.Path());
  const int64_t before = UnixSeconds();
  analytics.Initialise();
  analytics.ProgressionEvent(ProgressionStatus::Start, "Level 1");
  world.Step();
  analytics.ProgressionEvent(ProgressionStatus::Complete, "Level 1");
  // The quotes in the name check that the text is escaped in the JSON.
  analytics.ProgressionEvent(ProgressionStatus::Fail, "Level \"2\"");
  world.engine.AppQuit();
  const int64_t after = UnixSeconds();

  const std::vector<std::string> expected = {
      R"({"time":0,"event":"initialise"})",
      R"({"time":0,"event":"progression","status":"start","progression":"Level 1"})",
      R"({"time":0,"event":"progression","status":"complete","progression":"Level 1"})",
      R"({"time":0,"event":"progression","status":"fail","progression":"Level \"2\""})",
  };
  const std::vector<std::string> lines = ReadLines(world.dataDir / Analytics::kFileName);
  // An ASSERT, since the loop below uses the same index for both lists.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // The last argument turns exceptions off, so a broken line comes back as discarded and fails
    // the test with its text.
    const auto parsed = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    ASSERT_TRUE(parsed["time"].is_number_integer());
    // The real time can't be known beforehand, so it is checked against the readings around the
    // calls and then taken out of the comparison.
    EXPECT_GE(parsed["time"].get<int64_t>(), before);
    EXPECT_LE(parsed["time"].get<int64_t>(), after);
    EXPECT_EQ(WithoutTime(lines[i]), expected[i]);
  }
  EXPECT_EQ(analytics.DroppedEvents(), 0u);
}

TEST(Analytics, AppendsToTheFileAndReopensItAfterQuit) {
  TempDir dataDir;
  const auto path = dataDir / Analytics::kFileName;
  // The temporary stream closes at the end of this statement, so the line is on disk before
  // Analytics opens the file.
  std::ofstream(path) << "{\"earlier\":true}\n";
  {
    Analytics analytics(dataDir.Path());
    analytics.ProgressionEvent(ProgressionStatus::Start, "A");
    analytics.OnAppQuit();
    EXPECT_EQ(ReadLines(path).size(), 2u);
    // Quitting has closed the file, so this event has to open it again without losing the two
    // lines already there.
    analytics.ProgressionEvent(ProgressionStatus::Start, "B");
  }  // the destructor writes what is still queued
  const std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"earlier\":true}");
  EXPECT_NE(lines[1].find("\"progression\":\"A\""), std::string::npos);
  EXPECT_NE(lines[2].find("\"progression\":\"B\""), std::string::npos);
}

TEST(Analytics, ManyEventsWithRoomInTheQueueAllArriveInOrder) {
  TempDir dataDir;
  constexpr int kEvents = 10000;
  // The queue has more room than there are events, so nothing may be dropped however slow the
  // writer is.
  Analytics analytics(dataDir.Path(), 16384);
  for (int i = 0; i < kEvents; ++i)
    analytics.ProgressionEvent(ProgressionStatus::Start, std::to_string(i));
  analytics.Flush();

  EXPECT_EQ(analytics.DroppedEvents(), 0u);
  const std::vector<std::string> lines = ReadLines(dataDir / Analytics::kFileName);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    const auto parsed = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << lines[i];
    ASSERT_EQ(parsed["progression"], std::to_string(i));
  }
}

// A sink whose writes wait until the test opens the gate: a writer stuck on a slow disk.
struct Gate {
  // Guards all the fields below, which the test and the writer share.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  bool writerWaiting = false;
  std::vector<std::string> written;

  void WaitForWriter() {
    std::unique_lock lock(mutex);
    // The predicate covers a writer that arrived before this call. The flag is never cleared, so
    // only the first wait can block.
    changed.wait(lock, [&] { return writerWaiting; });
  }
  void Open() {
    {
      std::lock_guard lock(mutex);
      // Stays open from here on, so later writes pass straight through.
      open = true;
    }
    changed.notify_all();
  }
};

// Keeps a reference only, so the Gate has to outlive the Analytics that owns this sink. The test
// declares it first for that reason.
class GatedSink : public AnalyticsSink {
 public:
  explicit GatedSink(Gate& gate) : gate_(gate) {}
  void Write(const AnalyticsEvent& event) override {
    std::unique_lock lock(gate_.mutex);
    // Recorded before the wait, so an event counts as written even while the writer is held.
    gate_.written.push_back(event.progression);
    gate_.writerWaiting = true;
    gate_.changed.notify_all();
    // Waiting releases the mutex, without which Open could never take it.
    gate_.changed.wait(lock, [&] { return gate_.open; });
  }
  void Flush() override {}
  void Close() override {}

 private:
  Gate& gate_;
};

// A single-threaded build has no queue: the caller writes each event itself.
#ifndef KELVARRA_NO_THREADS
TEST(Analytics, FullQueueDropsAndCountsInsteadOfWaitingForASlowWriter) {
  constexpr size_t kCapacity = 8;
  constexpr int kOverflow = 5;
  Gate gate;
  log::Capture capture;
  Analytics analytics(std::make_unique<GatedSink>(gate), kCapacity);

  analytics.ProgressionEvent(ProgressionStatus::Start, "first");
  // Without this wait, "first" might still fill one of the 8 slots, and 6 events would be dropped
  // instead of 5.
  gate.WaitForWriter();  // the writer holds "first"; the queue is empty
  for (size_t i = 0; i < kCapacity + kOverflow; ++i)
    analytics.ProgressionEvent(ProgressionStatus::Start, std::to_string(i));
  // 13 events meet 8 free slots, so 5 are dropped. An ASSERT would return before Open and leave
  // the writer blocked.
  EXPECT_EQ(analytics.DroppedEvents(), static_cast<uint64_t>(kOverflow));

  // Has to come before Flush, which would otherwise wait for a writer that can't go on.
  gate.Open();
  analytics.Flush();
  std::vector<std::string> expected = {"first"};
  for (size_t i = 0; i < kCapacity; ++i)
    expected.push_back(std::to_string(i));
  // The oldest events are kept, "0" to "7"; those that came too late are the ones lost.
  EXPECT_EQ(gate.written, expected);
  EXPECT_TRUE(capture.Contains("analytics: the queue of 8 events is full"));

  // Drained, the queue takes events again.
  analytics.ProgressionEvent(ProgressionStatus::Complete, "later");
  analytics.Flush();
  EXPECT_EQ(gate.written.back(), "later");
  // The count is a running total and isn't reset when the queue drains.
  EXPECT_EQ(analytics.DroppedEvents(), static_cast<uint64_t>(kOverflow));
}

#endif

TEST(Analytics, AFileThatCannotBeOpenedIsLoggedOnceAndNeverThrown) {
  TempDir dataDir;
  log::Capture capture;
  Analytics analytics(dataDir / "missing-folder");
  analytics.Initialise();
  analytics.ProgressionEvent(ProgressionStatus::Start, "Level 1");
  analytics.Flush();
  // A second event after the failed flush gives the sink another chance to log, which it must not
  // take.
  analytics.ProgressionEvent(ProgressionStatus::Fail, "Level 1");
  analytics.OnAppQuit();

  int reports = 0;
  for (const std::string& line : capture.Lines()) {
    if (line.find("missing-folder/analytics.jsonl") != std::string::npos) ++reports;
  }
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(std::filesystem::exists(dataDir / "missing-folder"));
}

}  // namespace
}  // namespace platform

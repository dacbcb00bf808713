// Touches on the shipped main scene's board, headless: a merge by two taps on a full board of
// twelve towers, timed over the frame that takes the second tap (the merge, the new tower, the
// effect and the two saves of Save.txt it writes; their syncs follow on the writer's thread),
// beside a frame in which nothing is touched; and the drag step, a touch ray and the carried
// tower's move, over a tower, a free platform and the ground.

#include "bench/shared/shipped_board.h"
#include "game/board/player_selection.h"
#include "platform/core/scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using kelvarra::bench::ShippedBoard;
using platform::Vec2;
using platform::Vec3;

double SecondsOf(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The tower on platform 0 is tapped, then the one on platform 1, of the same level: the second
// tap's frame merges them. The time is that frame's; `plain_frame_us` a frame of the same board
// with no touch.
void MergeByTwoTaps(benchmark::State& state) {
  ShippedBoard board({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6});
  if (!board.Error().empty()) {
    state.SkipWithError(board.Error().c_str());
    return;
  }
  const Vec2 first = board.ScreenPoint(0, 1.2f);
  const Vec2 second = board.ScreenPoint(1, 1.2f);
  double plainSeconds = 0.0;
  for (auto _ : state) {
    board.Reset();
    board.Input().PressPrimary(first);
    board.Step();
    board.Input().ReleasePrimary(first);
    auto start = std::chrono::steady_clock::now();
    board.Step();
    plainSeconds += SecondsOf(std::chrono::steady_clock::now() - start);
    board.Input().PressPrimary(second);
    start = std::chrono::steady_clock::now();
    board.Step();
    state.SetIterationTime(SecondsOf(std::chrono::steady_clock::now() - start));
    board.Input().ReleasePrimary(second);
    board.Step();
    if (board.LevelOn(0) != 0 || board.LevelOn(1) != 2) {
      state.SkipWithError("the two taps did not merge");
      return;
    }
  }
  state.counters["plain_frame_us"] = plainSeconds / static_cast<double>(state.iterations()) * 1e6;
}

// One drag step while the tower from platform 0 is carried: the touch ray and, off the towers,
// the carried tower's move. Arg: 0 over a tower, 1 over a free platform, 2 over the ground.
void DragStep(benchmark::State& state) {
  ShippedBoard board({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 0});
  if (!board.Error().empty()) {
    state.SkipWithError(board.Error().c_str());
    return;
  }
  const Vec2 over[] = {board.ScreenPoint(5, 1.2f), board.ScreenPoint(11, 0.3f),
                       board.ScreenPoint(Vec3(0.0f, 0.0f, -1.6f))};
  const Vec2 from = board.ScreenPoint(0, 1.2f);
  board.Input().PressPrimary(from);
  board.Step();
  board.Input().MovePrimary(from + Vec2(14.0f, 0.0f));  // the drag begins: the tower is picked
  board.Step();
  board.Input().MovePrimary(over[state.range(0)]);
  board.Step();
  game::PlayerSelection* selection = board.Engine().ActiveScene().Find<game::PlayerSelection>();
  if (!selection || !selection->DraggetTower) {
    state.SkipWithError("no tower is carried");
    return;
  }
  for (auto _ : state)
    selection->DragTower();
}

BENCHMARK(MergeByTwoTaps)
    ->UseManualTime()
    ->Iterations(100)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DragStep)
    ->DenseRange(0, 2)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Touches on the shipped main scene's board, headless: a merge by two taps on a full board of
// twelve towers, timed over the frame that takes the second tap (the merge, the new tower, the
// effect and the two saves of Save.txt it writes; their syncs follow on the writer's thread),
// beside a frame in which nothing is touched; and the drag step, a touch ray and the carried
// tower's move, over a tower, a free platform and the ground.

#include "app/runtime/game_app.h"
#include "game/board/player_selection.h"
#include "game/board/tower.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/storage/file_io.h"
#include "platform/storage/json.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Vec2;
using platform::Vec3;

constexpr float kDt = 1.0f / 60.0f;
// Towers grow to full size, and so to their full colliders, in a second.
constexpr int kGrowFrames = 70;

// The main scene with its board restored from `levels` (0 for an empty platform), on the headless
// runner's screen.
class ShippedBoard {
 public:
  explicit ShippedBoard(const std::array<int, 12>& levels)
      : levels_(levels),
        dataDir_(std::filesystem::temp_directory_path() /
                 ("kelvarra-touch-bench-" + std::to_string(reinterpret_cast<uintptr_t>(this)))) {
    std::filesystem::create_directories(dataDir_);
    WriteBoard();
    app::GameOptions options;
    options.dataDir = dataDir_.string();
    options.scene = "Kelvarra";
    auto created = app::GameApp::Create(options);
    if (auto* error = std::get_if<std::string>(&created)) {
      error_ = *error;
      return;
    }
    app_ = std::move(std::get<std::unique_ptr<app::GameApp>>(created));
    Input().SetScreenSize(platform::Input::kDefaultScreenSize);
    Step(kGrowFrames);
  }
  ~ShippedBoard() {
    app_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  const std::string& Error() const { return error_; }
  platform::Engine& Engine() { return app_->Engine(); }
  platform::Input& Input() { return Engine().Service<platform::Input>(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      Engine().Step(kDt);
  }

  // Puts the board back as it started: the scene reloaded from the saved starting board.
  void Reset() {
    WriteBoard();
    Engine().RequestSceneLoad("Kelvarra");
    Step(1 + kGrowFrames);
  }

  // The screen point of platform i at a height: i stands at x = -3 + 2 (i mod 4), z = 2 (i div 4).
  Vec2 ScreenPoint(int platform, float height) {
    const Vec3 world{-3.0f + 2.0f * static_cast<float>(platform % 4), height,
                     2.0f * static_cast<float>(platform / 4)};
    return ScreenPoint(world);
  }
  Vec2 ScreenPoint(Vec3 world) {
    const platform::Camera* camera =
        Engine().ActiveScene().System<platform::RenderSettings>().MainCamera();
    const Vec3 pixel = camera->WorldToScreenPoint(world, Input().ScreenSize());
    return {pixel.x, pixel.y};
  }

  int LevelOn(int platform) {
    platform::SceneObject* place =
        Engine().ActiveScene().FindObject("Board/Platform" + std::to_string(platform + 1));
    const game::Tower* tower = place ? place->GetInChildren<game::Tower>() : nullptr;
    return tower ? tower->TowerLevel : 0;
  }

 private:
  void WriteBoard() {
    platform::Json places = platform::Json::array();
    for (size_t i = 0; i < levels_.size(); ++i)
      places.push_back({{"PlaceIndex", i}, {"Towerlevel", levels_[i] ? levels_[i] : -1}});
    platform::WriteFileAtomic(dataDir_ / "Save.txt",
                              platform::Json{{"PlatformTower", places}}.dump());
  }

  std::array<int, 12> levels_;
  std::filesystem::path dataDir_;
  std::string error_;
  std::unique_ptr<app::GameApp> app_;
};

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

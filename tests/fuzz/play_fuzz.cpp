// The shipped game's main scene played by the input, in a fresh temporary data directory: its
// first eight bytes seed the run, the rest is a sequence of actions, each a code byte and its
// operand bytes (missing ones read as 0): taps and drags anywhere on the screen, presses of the
// buttons a player could press now by object path, the application going to the background and
// back, the speed button, level ends called as scripts call them, the end panel's retry, and runs
// of frames. The player starts with coins enough to fill the board against a wave no tower stops,
// so levels are lost with towers standing. An input plays at most kMaxSteps steps of the game.
// The wallets never go below zero.

#include "app/runtime/game_app.h"
#include "game/common/keys.h"
#include "game/flow/ui.h"
#include "platform/core/fixed_step_loop.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/button.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kelvarra::fuzz {
namespace {

// A lost level at x1 takes about 1,100 steps: two of them fit.
constexpr int kMaxSteps = 2400;
constexpr int kSeedBytes = 8;

// The input's bytes in order; past the end every byte reads as 0.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint64_t Seed() {
    uint64_t seed = 0;
    for (int i = 0; i < kSeedBytes; ++i)
      seed |= uint64_t(Byte()) << (8 * i);
    return seed;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class Play {
 public:
  explicit Play(platform::Engine& engine) : engine_(engine), loop_(engine) {}

  bool OutOfSteps() const { return steps_ >= kMaxSteps; }

  void Act(Reader& in) {
    switch (in.Byte() % 8) {
      case 0: {  // a tap
        const platform::Vec2 at = Position(in);
        Input().PressPrimary(at);
        Frames(1);
        Input().ReleasePrimary(at);
        Frames(1);
        break;
      }
      case 1: {  // a drag over 1 to 16 frames
        const platform::Vec2 from = Position(in);
        const platform::Vec2 to = Position(in);
        const int frames = 1 + in.Byte() % 16;
        Input().PressPrimary(from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
          Input().MovePrimary(glm::mix(from, to, float(i) / float(frames)));
          Frames(1);
        }
        Input().ReleasePrimary(to);
        Frames(1);
        break;
      }
      case 2: {  // a button a player could press now
        const std::vector<std::string> paths = ShownButtons();
        if (!paths.empty()) Press(paths[in.Byte() % paths.size()]);
        break;
      }
      case 3:  // to the background for up to 7 frames, and back
        engine_.AppPause(true);
        Frames(in.Byte() % 8);
        engine_.AppPause(false);
        break;
      case 4:  // the next game speed
        Press("HUD/Speed");
        break;
      case 5: {  // the level won or lost at once, or the end panel's button
        game::UI* ui = game::UI::instance.Get();
        const int end = in.Byte() % 3;
        if (ui && end == 0) ui->Victory();
        if (ui && end == 1) ui->Fail();
        if (ui && end == 2) {
          Press(ui->isVictory ? "HUD/Victory/Card/Action" : "HUD/Fail/Card/Action");
        } else {
          Frames(1);
        }
        break;
      }
      case 6:  // 1 to 1,021 frames
        Frames(1 + 4 * in.Byte());
        break;
      default:  // a tower bought
        Press("HUD/BuyTower");
        break;
    }
  }

 private:
  platform::Input& Input() { return engine_.Service<platform::Input>(); }

  platform::Vec2 Position(Reader& in) {
    const platform::Vec2 screen = Input().ScreenSize();
    const float x = float(in.Byte()) / 255.0f;
    const float y = float(in.Byte()) / 255.0f;
    return {x * screen.x, y * screen.y};
  }

  void Frames(int frames) {
    for (int i = 0; i < frames && !OutOfSteps(); ++i)
      steps_ += loop_.Tick();
  }

  void Press(const std::string& path) {
    if (platform::SceneObject* button = engine_.ActiveScene().FindObject(path)) {
      platform::PressButton(*button);
    }
    Frames(1);
  }

  // The paths of the shown, interactable buttons, sorted.
  std::vector<std::string> ShownButtons() const {
    std::vector<std::string> paths;
    for (const platform::Button* button : engine_.ActiveScene().FindAll<platform::Button>()) {
      if (button->interactable) paths.push_back(button->Object().Path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  platform::Engine& engine_;
  platform::FixedStepLoop loop_;
  int steps_ = 0;
};

}  // namespace
}  // namespace kelvarra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvarra::fuzz;
  Reader in(data, size);
  const uint64_t seed = in.Seed();

  kelvarra::test::TempDir dir;
  app::GameOptions options;
  options.dataDir = (dir / "data").string();
  options.seed = seed;
  options.scene = game::scenes::kMain;
  options.beforeFirstScene = [seed](app::GameApp& app) {
    auto& prefs = app.Engine().Service<platform::PrefsStore>();
    prefs.SetInt(game::keys::kCoins, 100000);
    prefs.SetInt(game::keys::kEnemyHeath, 100000);
    // Towers of levels 1 to 3 fire, and none of them stops the wave.
    prefs.SetInt(game::keys::kTowerLevel, 1 + int(seed % 3));
  };
  auto created = app::GameApp::Create(options);
  Check(std::holds_alternative<std::unique_ptr<app::GameApp>>(created),
        "the shipped game does not start");
  app::GameApp& app = *std::get<std::unique_ptr<app::GameApp>>(created);
  platform::Engine& engine = app.Engine();
  engine.Service<platform::Input>().SetScreenSize(platform::Input::kDefaultScreenSize);

  Play play(engine);
  while (!in.AtEnd() && !play.OutOfSteps())
    play.Act(in);

  const auto& prefs = engine.Service<platform::PrefsStore>();
  Check(prefs.GetInt(game::keys::kCoins, 0) >= 0, "the coins went below zero");
  Check(prefs.GetInt(game::keys::kCrystals, 0) >= 0, "the crystals went below zero");
  engine.AppQuit();
  return 0;
}

#pragma once
// ShippedBoard: the shipped main scene in a fresh data directory (removed with it), its board
// restored from a saved file of twelve levels and grown to full size, for benchmarks that need
// the real level rather than one built in code.

#include "app/runtime/game_app.h"
#include "platform/core/math.h"
#include "platform/input/input.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace kelvarra::bench {

class ShippedBoard {
 public:
  static constexpr float kDt = 1.0f / 60.0f;
  // Towers grow to full size, and so to their full colliders, in a second.
  static constexpr int kGrowFrames = 70;

  // `levels` by platform, 0 for an empty one; the scene laid out for a screen of `screenPixels`.
  explicit ShippedBoard(const std::array<int, 12>& levels,
                        platform::Vec2 screenPixels = platform::Input::kDefaultScreenSize);
  ~ShippedBoard();
  ShippedBoard(const ShippedBoard&) = delete;
  ShippedBoard& operator=(const ShippedBoard&) = delete;

  // Empty unless the game could not be made.
  const std::string& Error() const { return error_; }
  app::GameApp& App() { return *app_; }
  platform::Engine& Engine() { return app_->Engine(); }
  platform::Input& Input() { return Engine().Service<platform::Input>(); }
  void Step(int frames = 1);

  // Puts the board back as it started: the scene reloaded from the saved starting board.
  void Reset();

  // The screen point of platform i at a height: i stands at x = -3 + 2 (i mod 4), z = 2 (i div 4).
  platform::Vec2 ScreenPoint(int platform, float height);
  platform::Vec2 ScreenPoint(platform::Vec3 world);
  // The level of the tower on platform i, 0 for none.
  int LevelOn(int platform);

 private:
  void WriteBoard();

  std::array<int, 12> levels_;
  std::filesystem::path dataDir_;
  std::string error_;
  std::unique_ptr<app::GameApp> app_;
};

}  // namespace kelvarra::bench

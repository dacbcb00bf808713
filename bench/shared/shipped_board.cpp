/*
 * Runs the real game headless on a board of chosen levels. The levels are written to Save.txt in a
 * private directory, the app is created over that directory, and fixed steps then let the towers
 * grow. Reset() repeats the write, the load and the growth on the same app. If creation fails
 * there is no app, so callers check Error() before they step, touch or query the board.
 */
#include "bench/shared/shipped_board.h"

#include "game/board/tower.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/storage/file_io.h"
#include "platform/storage/json.h"

#include <cstdint>
#include <system_error>

namespace kelvarra::bench {

using platform::Vec2;
using platform::Vec3;

ShippedBoard::ShippedBoard(const std::array<int, 12>& levels, Vec2 screenPixels)
    : levels_(levels),
      dataDir_(std::filesystem::temp_directory_path() /
               ("kelvarra-bench-board-" + std::to_string(reinterpret_cast<uintptr_t>(this)))) {
  // The directory and its save must exist before the app does, since the scene's board is restored
  // from them.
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
  Input().SetScreenSize(screenPixels);
  Step(kGrowFrames);
}

ShippedBoard::~ShippedBoard() {
  // Members are destroyed only after this body, so the app is released by hand before the
  // directory it uses is deleted.
  app_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dataDir_, ignored);
}

void ShippedBoard::Step(int frames) {
  for (int i = 0; i < frames; ++i)
    Engine().Step(kDt);
}

void ShippedBoard::Reset() {
  WriteBoard();
  Engine().RequestSceneLoad("Kelvarra");
  // One frame for the requested load, then the 70 of growth: 71 steps in all.
  Step(1 + kGrowFrames);
}

Vec2 ShippedBoard::ScreenPoint(int platform, float height) {
  // Platform 5, for example, is column 1 of row 1: x = -3 + 2 = -1, z = 2.
  const Vec3 world{-3.0f + 2.0f * static_cast<float>(platform % 4), height,
                   2.0f * static_cast<float>(platform / 4)};
  return ScreenPoint(world);
}

Vec2 ShippedBoard::ScreenPoint(Vec3 world) {
  const platform::Camera* camera =
      Engine().ActiveScene().System<platform::RenderSettings>().MainCamera();
  const Vec3 pixel = camera->WorldToScreenPoint(world, Input().ScreenSize());
  return {pixel.x, pixel.y};
}

int ShippedBoard::LevelOn(int platform) {
  // Scene names count from 1, so platform 0 is "Board/Platform1".
  platform::SceneObject* place =
      Engine().ActiveScene().FindObject("Board/Platform" + std::to_string(platform + 1));
  const game::Tower* tower = place ? place->GetInChildren<game::Tower>() : nullptr;
  return tower ? tower->TowerLevel : 0;
}

void ShippedBoard::WriteBoard() {
  platform::Json places = platform::Json::array();
  // An empty platform, 0 in levels_, is saved as -1; PlaceIndex stays zero-based.
  for (size_t i = 0; i < levels_.size(); ++i)
    places.push_back({{"PlaceIndex", i}, {"Towerlevel", levels_[i] ? levels_[i] : -1}});
  platform::WriteFileAtomic(dataDir_ / "Save.txt",
                            platform::Json{{"PlatformTower", places}}.dump());
}

}  // namespace kelvarra::bench

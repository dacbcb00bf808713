#pragma once
// A board that touches reach: towers and platforms with colliders on their own objects, each
// level's next tower, stats per level, a camera looking straight down and the touch selection.

#include "game/board/player_selection.h"
#include "game/common/tower_stats.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "tests/game/board_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarra::test {

struct TouchBoard {
  static constexpr int kPlatforms = 6;

  TouchBoard() : board(world, kPlatforms) {
    for (int level = 1; level <= 10; ++level) {
      auto& stats = *statsByLevel.emplace_back(std::make_unique<game::TowerStats>());
      stats.TowerLevel = level;
      stats.BulletDamage = 10 * level;
      stats.RocketDamage = 5 * level;
    }
    for (int level = 1; level <= 10; ++level) {
      board.templates[level - 1] = std::make_unique<platform::CodeTemplate>(
          "tower" + std::to_string(level),
          [this, level](platform::Scene& scene, platform::SceneObject* parent) {
            platform::SceneObject& object = scene.CreateObject("Tower", parent);
            object.Add<platform::BoxCollider>().size = {0.6f, 2.0f, 0.6f};
            auto& tower = object.Add<game::Tower>();
            tower.TowerLevel = level;
            tower._TowerAttackType = game::TowerAttackType::Laser;
            tower.towerStats = statsByLevel[level - 1].get();
            if (level < 10) tower.NextTower = board.templates[level].get();
            return &object;
          });
      board.manager->TowerTemplates[level - 1] = board.templates[level - 1].get();
    }
    for (game::Platform* place : board.platforms) {
      place->Object().Add<platform::BoxCollider>().size = {0.98f, 0.2f, 0.98f};
    }
    platform::SceneObject& ground = world.Create("Ground");
    ground.SetPosition({0.0f, -0.6f, 0.0f});
    ground.Add<platform::BoxCollider>().size = {40.0f, 0.2f, 40.0f};
    platform::SceneObject& eye = world.Create("Camera");
    eye.SetPosition({2.5f, 20.0f, 0.0f});
    eye.SetEulerAngles({90.0f, 0.0f, 0.0f});  // looking straight down
    camera = &eye.Add<platform::Camera>();
    selection = &world.Create("Selection").Add<game::PlayerSelection>();
    selection->_Camera = camera;
    world.Step();
  }

  platform::Input& Touch() { return world.engine.Service<platform::Input>(); }
  platform::Vec2 ScreenPoint(platform::Vec3 world) {
    const platform::Vec3 p = camera->WorldToScreenPoint(world, Touch().ScreenSize());
    return {p.x, p.y};
  }
  platform::Vec3 PlatformAt(int index) { return board.platforms[index]->Object().Position(); }

  // A tap at the screen point of a world point: what the ray meets on its way there is touched.
  void Tap(platform::Vec3 at) {
    Touch().PressPrimary(ScreenPoint(at));
    world.Step();
    Touch().ReleasePrimary(ScreenPoint(at));
    world.Step();
  }
  void TapPlatform(int index) { Tap(PlatformAt(index)); }

  // A drag from the tower on `from` through each of `through`, released over the last point, with
  // the drag area's begin and end as the scene binds them.
  void Drag(int from, const std::vector<platform::Vec3>& through) {
    Touch().PressPrimary(ScreenPoint(PlatformAt(from)));
    world.Step();
    Touch().MovePrimary(ScreenPoint(PlatformAt(from)) + platform::Vec2(12.0f, 0.0f));
    selection->OnBeginDrag();
    world.Step();
    for (const platform::Vec3& point : through) {
      Touch().MovePrimary(ScreenPoint(point));
      world.Step();
    }
    Touch().ReleasePrimary(ScreenPoint(through.back()));
    selection->OnEndDrag();
    world.Step();
  }

  game::Tower& Place(int index, int level) {
    game::Tower& tower = board.PlaceTower(index, level);
    world.Step(61);  // started, registered, and grown to its full size (and collider) in a second
    return tower;
  }
  // The saved board: the level on each platform, 0 for none.
  std::vector<int> SavedLevels() {
    game::PlatformsData saved;
    const auto text = platform::ReadFile(world.dataDir / "Save.txt");
    EXPECT_TRUE(text);
    if (!text || platform::FromJson(*text, saved)) return {};
    std::vector<int> levels;
    for (const game::Place& place : saved.PlatformTower)
      levels.push_back(std::max(place.Towerlevel, 0));
    return levels;
  }

  GameWorld world;
  BoardFixture board;
  std::vector<std::unique_ptr<game::TowerStats>> statsByLevel;
  platform::Camera* camera = nullptr;
  game::PlayerSelection* selection = nullptr;
};

}  // namespace kelvarra::test

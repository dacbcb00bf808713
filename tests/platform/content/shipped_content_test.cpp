#include "game/board/platform.h"
#include "game/board/save_system.h"
#include "game/board/tower.h"
#include "game/board/tower_manager.h"
#include "game/enemies/wall.h"
#include "game/flow/level.h"
#include "game/flow/levels.h"
#include "game/flow/ui.h"
#include "platform/content/content_library.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "tests/platform/content/shipped_library.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace kelvarra::test {
namespace {

// Every scene and template in the repository's content/ loads and runs a few frames, and every
// reference in them finds its object when built (a reference that finds nothing is logged as an
// error).
TEST(ShippedContent, EverySceneAndTemplateLoads) {
  const platform::ContentLibrary& library = Shipped();
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  platform::log::Capture capture;

  for (const std::string& name : library.SceneNames()) {
    SCOPED_TRACE("scene " + name);
    GameWorld world;
    world.engine.SetSceneLoader(library.SceneLoader());
    EXPECT_EQ(world.engine.LoadScene(name), std::nullopt);
    world.Step(5);
    EXPECT_EQ(world.engine.LoadError(), std::nullopt);
  }
  for (const std::string& name : library.TemplateNames()) {
    SCOPED_TRACE("template " + name);
    GameWorld world;
    world.Scene().Instantiate(*library.Template(name));
    world.Step(2);
  }
  for (const std::string& line : capture.Lines())
    EXPECT_EQ(line.find("found nothing"), std::string::npos) << line;
}

// The two level scenes hold the whole game: a controller with its flag, the board with twelve
// platforms saved in the same order, and (in the main scene) three or more layouts with fog
// colours of their own.
TEST(ShippedContent, LevelScenesHoldControllerBoardAndLayouts) {
  const platform::ContentLibrary& library = Shipped();
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  // The tutorial's purchases go to two of the board's platforms only, side by side.
  const struct {
    const char* scene;
    bool tutorial;
    std::vector<size_t> positions;  // indices into the saver's platforms
    size_t layouts;                 // at least
  } cases[] = {{"Kelvarra", false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3},
               {"KelvarraTutorial", true, {5, 6}, 0}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    GameWorld world;
    world.engine.SetSceneLoader(library.SceneLoader());
    ASSERT_EQ(world.engine.LoadScene(c.scene), std::nullopt);

    auto* ui = world.Scene().Find<game::UI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->Tutorial, c.tutorial);
    EXPECT_TRUE(ui->tasks);

    auto* manager = world.Scene().Find<game::TowerManager>();
    auto* saver = world.Scene().Find<game::SaveSystem>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(saver, nullptr);
    ASSERT_EQ(manager->TowerPositions.size(), c.positions.size());
    ASSERT_EQ(saver->platforms.size(), 12u);
    for (size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_EQ(manager->TowerPositions[i].Get(), &saver->platforms[c.positions[i]]->Object()) << i;
    }
    EXPECT_EQ(manager->TowerTemplates.size(), 10u);

    if (c.layouts == 0) continue;
    auto* levels = world.Scene().Find<game::Levels>();
    ASSERT_NE(levels, nullptr);
    EXPECT_GE(levels->Lvls.size(), c.layouts);
    std::set<std::tuple<float, float, float>> fogs;
    for (const platform::ObjectTemplate* layout : levels->Lvls) {
      GameWorld layoutWorld;
      platform::SceneObject& instance = layoutWorld.Scene().Instantiate(*layout);
      auto* level = instance.Get<game::Level>();
      ASSERT_NE(level, nullptr) << instance.Name();
      fogs.insert({level->color.r, level->color.g, level->color.b});
    }
    EXPECT_EQ(fogs.size(), levels->Lvls.size());
  }
}

// A projectile that misses is spent on a wall: from the middle of the board at gun height, every
// direction from straight down to steeply up and all the way round ends on a wall of the layout
// (triggers such as the defended line and other colliders are passed through, as projectiles do).
TEST(ShippedContent, EveryLayoutWallsInTheField) {
  const platform::ContentLibrary& library = Shipped();
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  for (const std::string name : {"layout_1", "layout_2", "layout_3"}) {
    SCOPED_TRACE(name);
    GameWorld world;
    world.Scene().Instantiate(*library.Template(name));
    world.Step();
    auto& physics = world.Scene().System<platform::PhysicsWorld>();
    physics.SyncTransforms();
    const platform::Vec3 gun{0.0f, 1.2f, 2.0f};
    for (int elevation = -90; elevation <= 75; elevation += 15) {
      for (int azimuth = 0; azimuth < 360; azimuth += 15) {
        const float e = glm::radians(static_cast<float>(elevation));
        const float a = glm::radians(static_cast<float>(azimuth));
        const platform::Vec3 direction{std::cos(e) * std::sin(a), std::sin(e),
                                       std::cos(e) * std::cos(a)};
        platform::Vec3 from = gun;
        const game::Wall* wall = nullptr;
        for (int passes = 0; passes < 8 && !wall; ++passes) {
          const auto hit = physics.Raycast(from, direction, 100.0f);
          if (!hit) break;
          wall = hit->object->Get<game::Wall>();
          from = hit->point + direction * 0.01f;
        }
        EXPECT_NE(wall, nullptr) << "elevation " << elevation << ", azimuth " << azimuth;
      }
    }
  }
}

// Every projectile a shipped tower fires flies on the projectile layer, whose colliders never pair
// with one another.
TEST(ShippedContent, TowersFireOnTheProjectileLayer) {
  const platform::ContentLibrary& library = Shipped();
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  GameWorld world;
  world.engine.SetSceneLoader(library.SceneLoader());
  ASSERT_EQ(world.engine.LoadScene("Kelvarra"), std::nullopt);
  const auto* manager = world.Scene().Find<game::TowerManager>();
  ASSERT_NE(manager, nullptr);
  std::set<const platform::ObjectTemplate*> projectiles;
  for (const platform::ObjectTemplate* tower : manager->TowerTemplates) {
    ASSERT_NE(tower, nullptr);
    const auto* built = world.Scene().Instantiate(*tower).Get<game::Tower>();
    ASSERT_NE(built, nullptr) << tower->Name();
    for (const platform::ObjectTemplate* projectile : {built->Bullet, built->Rocket}) {
      if (projectile) projectiles.insert(projectile);
    }
  }
  ASSERT_GE(projectiles.size(), 2u);
  for (const platform::ObjectTemplate* projectile : projectiles) {
    SCOPED_TRACE(projectile->Name());
    EXPECT_EQ(world.Scene().Instantiate(*projectile).Layer(), platform::kProjectileLayer);
  }
}

}  // namespace
}  // namespace kelvarra::test

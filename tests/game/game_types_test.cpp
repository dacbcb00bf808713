// The game's own rules on loaded content, refused at load with the file, the object and the
// field: layouts and tower templates that name one each, a tower's stats and the projectiles its
// attack fires, the wave's enemy and ten levels of stats, a gun-shot clip.

#include "app/runtime/game_app.h"
#include "platform/content/content_library.h"
#include "platform/storage/file_io.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kelvarra::test {
namespace {

// Each row puts one component into an otherwise valid scene, loads the folder with the game's
// types and looks at the load error. A row passes with no error at all, or with an error that
// contains the expected text.
TEST(GameContent, WhatTheGameNeedsOfItsDesignersData) {
  // A tower without an attack type counts as SingleBullet, so it needs a bullet. RockerPlusBullet
  // needs both templates: its row supplies the bullet, and the error names the missing rocket. The
  // wave row gives one entry where ten are needed, hence "found 1".
  const struct {
    const char* name;
    const char* component;  // the scene's one component
    const char* error;      // empty: loads
  } cases[] = {
      {"one layout", R"({"type": "Levels", "Lvls": ["layout"]})", ""},
      {"no layout", R"({"type": "Levels", "Lvls": []})",
       "content/scenes/Main.json: Chooser: Levels.Lvls: needs at least one layout"},
      {"a null layout", R"({"type": "Levels", "Lvls": ["layout", null]})",
       "content/scenes/Main.json: Chooser: Levels.Lvls[1]: no layout named"},
      {"a null tower", R"({"type": "TowerManager", "TowerTemplates": [null, "layout"]})",
       "content/scenes/Main.json: Chooser: TowerManager.TowerTemplates[0]: no template named"},
      {"a tower with stats", R"({"type": "Tower", "towerStats": "s", "Bullet": "layout"})", ""},
      {"a tower without stats", R"({"type": "Tower"})",
       "Chooser: Tower.towerStats: needs the stats of the tower's level"},
      {"a gun without its bullet", R"({"type": "Tower", "towerStats": "s"})",
       "Chooser: Tower.Bullet: a SingleBullet tower needs a bullet template"},
      {"a rocket launcher without its rocket",
       R"({"type": "Tower", "towerStats": "s", "_TowerAttackType": "Rocket", "Bullet": "layout"})",
       "Chooser: Tower.Rocket: a Rocket tower needs a rocket template"},
      {"rockets and a gun, the rocket missing",
       R"({"type": "Tower", "towerStats": "s", "_TowerAttackType": "RockerPlusBullet",
           "Bullet": "layout"})",
       "Chooser: Tower.Rocket: a RockerPlusBullet tower needs a rocket template"},
      {"a laser needs neither",
       R"({"type": "Tower", "towerStats": "s", "_TowerAttackType": "Laser"})", ""},
      {"a wave without an enemy", R"({"type": "EnemySpawner"})",
       "Chooser: EnemySpawner.Enemy: needs the template of the wave's enemies"},
      {"a wave short of stats",
       R"({"type": "EnemySpawner", "Enemy": "layout", "towerStats": ["s"]})",
       "Chooser: EnemySpawner.towerStats: needs the stats of levels 1 to 10, found 1"},
      {"a sound player without shots", R"({"type": "SoundPlayer"})",
       "Chooser: SoundPlayer.GunShot: needs at least one clip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row keeps the files of one row out of the next.
    TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "assets");
    // Scenes refer to this template by its file name, "layout", and not by the "L" inside it. A
    // failed write ends the test here, since the load error would otherwise be blamed on the row.
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "templates" / "layout.json", R"({"name": "L"})"));
    // Defines the one stats entry, "s", that the tower and wave rows refer to.
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "assets" / "stats.json",
                                          R"({"TowerStats": {"s": {"TowerLevel": 1}}})"));
    // The component goes inside the single object "Chooser", which is why the expected errors
    // carry that name.
    ASSERT_TRUE(platform::WriteFileAtomic(
        dir / "scenes" / "Main.json",
        std::string(R"({"name": "Main", "objects": [{"name": "Chooser", "components": [)") +
            c.component + "]}]}"));
    const platform::ContentLibrary library(dir.Path(), app::GameTypes());
    const auto error = library.LoadError();
    // An empty text means that the row must load. The error is dereferenced for the message only
    // when the check has failed, and then it holds a value.
    if (*c.error == '\0') {
      EXPECT_FALSE(error) << *error;
    } else {
      ASSERT_TRUE(error);
      // Searches for a part of the message, so a row may leave out the path of the scene file.
      EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    }
  }
}

}  // namespace
}  // namespace kelvarra::test

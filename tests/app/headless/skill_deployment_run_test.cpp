// The shipped main scene with each skill chosen: the hazards the level start places (count,
// height, ranges on the lane) and the damage they do to the wave with no tower on the board.

#include "platform/storage/prefs_store.h"
#include "tests/app/headless/run_kelvarra.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

struct Range {
  float lo;
  float hi;
};

TEST(SkillDeploymentRun, EachSkillPlacesItsHazardsOnTheLaneAndTheyHurtTheWave) {
  // The scene's spawn area is x -4..3, z 8..29.
  const struct {
    int skill;
    const char* path;
    Range x;
    Range y;  // at the 5th frame: the bombs have begun to fall
    std::vector<Range> z;
  } cases[] = {
      {1, "Mine", {-4, 3}, {0, 0}, {{8, 29}, {8, 29}, {8, 29}}},
      {2, "Spikes", {0, 0}, {0, 0}, {{18, 29}}},
      {3, "FlameThrower", {-4, 3}, {0, 0}, {{8, 29}, {8, 29}, {8, 29}}},
      {4, "Acid", {-4, 3}, {0, 0}, {{10, 29}, {12, 29}, {15, 29}}},
      {5, "AirBomb", {-4, 3}, {9, 10}, {{8, 29}, {8, 29}, {8, 29}}},
      {6, "Saw", {-4, 3}, {0, 0}, {{8, 10}, {13, 29}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    {
      platform::PrefsStore store(data);
      store.SetInt("Launch", 1);
      store.SetInt("SelectedSkill", c.skill);
      store.Flush();
    }
    const std::string script = "frames 5\ndump " + (dir / "start.json").string() +
                               "\nframes 900\ndump " + (dir / "later.json").string() + "\n";
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "script.txt", script));
    const RunResult run = RunKelvarra("--headless --quiet --data-dir " + data.string() +
                                      " --script " + (dir / "script.txt").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const platform::Json start = platform::Json::parse(*platform::ReadFile(dir / "start.json"));
    std::vector<platform::Json> placed;
    for (const platform::Json& object : start["objects"]) {
      if (object["path"] == c.path) placed.push_back(object);
    }
    ASSERT_EQ(placed.size(), c.z.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      const float x = placed[i]["position"][0], y = placed[i]["position"][1];
      const float z = placed[i]["position"][2];
      EXPECT_GE(x, c.x.lo) << i;
      EXPECT_LE(x, c.x.hi) << i;
      EXPECT_GE(y, c.y.lo - 1e-4f) << i;
      EXPECT_LE(y, c.y.hi + 1e-4f) << i;
      EXPECT_GE(z, c.z[i].lo) << i;
      EXPECT_LE(z, c.z[i].hi) << i;
    }

    // No tower stands, so any health lost is the hazards' doing.
    const platform::Json later = platform::Json::parse(*platform::ReadFile(dir / "later.json"));
    int enemies = 0, hurt = 0;
    for (const platform::Json& object : later["objects"]) {
      if (!object["components"].contains("Enemy")) continue;
      ++enemies;
      const platform::Json& slider = object["components"]["Enemy"];
      hurt += slider["Health"].get<int>() < 40 ? 1 : 0;  // 10 of the template + 30 stored
    }
    EXPECT_GT(enemies, 0);
    EXPECT_GT(hurt, 0);
  }
}

}  // namespace
}  // namespace kelvarra::test

/*
 * Checks what the two start-up behaviours write to the analytics and attribution records when a
 * scene loads and when the app pauses or resumes. The fixture writes the settings file first, and
 * its scene loader then puts both behaviours on a new object at every Load. Lines flushes the
 * analytics and sets aside the times, so whole lines can be compared.
 */
#include "game/presentation/analytics_start.h"
#include "game/presentation/attribution_start.h"

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "tests/platform/services/json_lines.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

using platform::Attribution;

// The last test searches the log and the record for the first eight characters of this key, and
// Connect expects only its fingerprint.
constexpr const char* kKey = "Q7X2M9K4T1W8R5Z3N6B0V2C7L4H9J1P5";

// A world whose scene, each time it is loaded, holds one object with both start-up behaviours;
// the attribution key comes from the data directory's settings, the environment's is set aside.
class ServiceStart : public testing::Test {
 protected:
  ServiceStart() {
    // Copied before unsetenv, which may invalidate the pointer. An unset variable leaves `saved_`
    // empty, so the destructor restores nothing, while a variable set to empty text is put back as
    // such.
    if (const char* value = std::getenv(Attribution::kEnvironmentVariable)) saved_ = value;
    unsetenv(Attribution::kEnvironmentVariable);
    std::ofstream(world.dataDir / Attribution::kSettingsFileName, std::ios::binary)
        << R"({"attributionKey": ")" << kKey << R"("})";
    world.engine.SetSceneLoader([](platform::Scene& scene) -> std::optional<std::string> {
      platform::SceneObject& services = scene.CreateObject("Services");
      services.Add<game::_GA_>();
      services.Add<game::_TJ_>();
      // No value means success; a string would be an error, and Load asserts that there is none.
      return std::nullopt;
    });
  }
  ~ServiceStart() override {
    if (saved_) setenv(Attribution::kEnvironmentVariable, saved_->c_str(), 1);
  }

  void Load() {
    ASSERT_FALSE(world.engine.LoadScene("Level"));
    world.Step();
  }
  std::vector<std::string> Lines(std::string_view file) {
    world.engine.Service<platform::Analytics>().Flush();
    std::vector<std::string> lines;
    for (const std::string& line : ReadLines(world.dataDir / file))
      lines.push_back(WithoutTime(line));
    return lines;
  }
  static std::string Connect() {
    return R"({"time":0,"key":")" + Attribution::Fingerprint(kKey) + R"(","event":"connect"})";
  }

  GameWorld world;

 private:
  std::optional<std::string> saved_;
};

TEST_F(ServiceStart, EachSceneLoadInitialisesAnalyticsAndConnectsAttributionOnce) {
  Load();
  // Further frames must add no second line to either record.
  world.Step(5);
  EXPECT_EQ(Lines(platform::Analytics::kFileName),
            std::vector<std::string>{R"({"time":0,"event":"initialise"})"});
  EXPECT_EQ(Lines(Attribution::kFileName), std::vector<std::string>{Connect()});

  // The records carry over from the first load, so each now holds two lines.
  Load();
  EXPECT_EQ(Lines(platform::Analytics::kFileName).size(), 2u);
  EXPECT_EQ(Lines(Attribution::kFileName), std::vector<std::string>(2, Connect()));
}

TEST_F(ServiceStart, APauseSendsNothingAndEveryResumeConnectsAgain) {
  Load();
  platform::log::Capture capture;
  // Load has already connected once. A pause leaves the count as it is, and a resume adds one even
  // without a pause before it, as the last step shows.
  const struct {
    bool paused;
    size_t connects;
  } steps[] = {{true, 1}, {false, 2}, {true, 2}, {false, 3}, {false, 4}};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << (step.paused ? "pause" : "resume") << " " << step.connects);
    world.engine.AppPause(step.paused);
    world.Step();
    EXPECT_EQ(Lines(Attribution::kFileName), std::vector<std::string>(step.connects, Connect()));
  }
  EXPECT_EQ(Lines(platform::Analytics::kFileName).size(), 1u) << "resuming initialises nothing";
  // The key is in neither the log nor the record, only its fingerprint is.
  for (const std::string& line : capture.Lines())
    EXPECT_EQ(line.find(std::string(kKey).substr(0, 8)), std::string::npos) << line;
  for (const std::string& line : Lines(Attribution::kFileName))
    EXPECT_EQ(line.find(std::string(kKey).substr(0, 8)), std::string::npos) << line;
}

}  // namespace
}  // namespace kelvarra::test

// The shipped game's balance as two players meet it from a fresh data directory: one who keeps
// buying towers outlasts the first three waves, one who buys nothing loses the first.

#include "platform/storage/file_io.h"
#include "platform/storage/json.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

TEST(BotBalance, APlayerWhoKeepsBuyingWinsTheFirstThreeLevels) {
  TempDir dir;
  const RunResult run =
      RunKelvarra("--headless --quiet --scene Kelvarra --bot buyer --levels 3 --data-dir " +
                  (dir / "data").string() + " --report " + (dir / "report.jsonl").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto report = platform::ReadFile(dir / "report.jsonl");
  ASSERT_TRUE(report);

  std::vector<platform::Json> ends;
  std::istringstream lines(*report);
  for (std::string line; std::getline(lines, line);)
    ends.push_back(platform::Json::parse(line));
  ASSERT_EQ(ends.size(), 3u) << *report;
  for (size_t i = 0; i < ends.size(); ++i) {
    SCOPED_TRACE(ends[i].dump());
    EXPECT_EQ(ends[i]["level"], static_cast<int>(i) + 1);
    EXPECT_EQ(ends[i]["result"], "won");
    EXPECT_EQ(ends[i]["boss"], false);
  }
}

TEST(BotBalance, APlayerWhoBuysNothingLosesTheFirstLevel) {
  TempDir dir;
  // 40 seconds: the first enemy reaches the line well before the wave is out.
  const RunResult run =
      RunKelvarra("--headless --quiet --scene Kelvarra --frames 2400 --data-dir " +
                  (dir / "data").string() + " --dump " + (dir / "dump.json").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto text = platform::ReadFile(dir / "dump.json");
  ASSERT_TRUE(text);
  const platform::Json dump = platform::Json::parse(*text);
  // Only Fail() shows the fail panel, only Victory() the victory panel.
  int panels = 0;
  for (const platform::Json& object : dump["objects"]) {
    if (object["path"] == "HUD/Fail" || object["path"] == "HUD/Victory") {
      ++panels;
      EXPECT_EQ(object["active"], object["path"] == "HUD/Fail") << object["path"];
    }
  }
  EXPECT_EQ(panels, 2);
  EXPECT_FALSE(dump["prefs"].contains("Level")) << "no level was won";
}

}  // namespace
}  // namespace kelvarra::test

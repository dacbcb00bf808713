// Runs the kelvarra executable as a user would and checks its exit codes, output and dumps.

#include "platform/storage/file_io.h"
#include "platform/storage/json.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace kelvarra::test {
namespace {

using Result = RunResult;

TEST(Runner, HelpListsEveryFlag) {
  const Result help = RunKelvarra("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* flag : {"--headless", "--data-dir", "--seed", "--dt", "--frames", "--scene",
                           "--script", "--dump", "--quiet", "--screenshot"}) {
    EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
  }
}

TEST(Runner, BadFlagsAndValuesExitWithTwoAndOneMessage) {
  TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--headless --bogus", "--bogus"},
      {"--headless --dt fast", "--dt"},
      {"--headless --frames -1", "--frames"},
      {"--headless --script /no/such/script.txt", "/no/such/script.txt"},
      {"--headless --quiet --frames 1 --scene NoSuchScene" + data, "NoSuchScene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = RunKelvarra(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

// Flags that a run would ignore are refused before anything starts, with one line that names them.
TEST(Runner, FlagsThatWouldDoNothingAreRefusedWithOneLine) {
  TempDir dir;
  const std::string data = " --data-dir " + (dir / "data").string();
  const struct {
    std::string arguments;
    std::string flag;
  } cases[] = {
      {"--headless --frames 10 --levels 3" + data, "--levels"},
      {"--headless --frames 10 --report " + (dir / "r.jsonl").string() + data, "--report"},
      {"--headless --frames 10 --bot-pause 0.01" + data, "--bot-pause"},
      {"--levels 2" + data, "--levels"},
      {"--headless" + data, "--headless"},
      {"--headless --seed 3 --dump " + (dir / "d.json").string() + data, "--headless"},
      {"--frames 600" + data, "--frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = RunKelvarra(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output.rfind("kelvarra: " + c.flag + " needs", 0), 0u) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing started";
  }
}

// Without --data-dir the game plays on the player's own save; the first line says where that is.
TEST(Runner, ARunWithoutDataDirNamesItsDirectoryFirst) {
  TempDir home;
  const Result result =
      RunKelvarra("--headless --frames 1", "env -u XDG_DATA_HOME HOME=" + home.Path().string());
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string first = result.output.substr(0, result.output.find('\n'));
  EXPECT_NE(first.find("data directory: " + (home / ".local/share/kelvarra").string()),
            std::string::npos)
      << result.output;
  EXPECT_TRUE(std::filesystem::exists(home / ".local/share/kelvarra/prefs.sqlite3"));
}

// The scene has started before the script's first command: the buy button, shown by the start of
// the game, takes a press on the first line and the tower is bought before any frame has run.
TEST(Runner, AScriptMayStartWithAPress) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "buy.txt",
                                        "press HUD/BuyTower\ndump " + (dir / "d.json").string()));
  const Result result =
      RunKelvarra("--headless --quiet --scene Kelvarra --data-dir " + (dir / "data").string() +
                  " --script " + (dir / "buy.txt").string());
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const platform::Json dump = platform::Json::parse(platform::ReadFile(dir / "d.json").value());
  EXPECT_EQ(dump["frame"], 0);
  EXPECT_EQ(dump["prefs"]["Coins"]["value"], 0) << "20 at the start, 20 for the tower";
  int towers = 0;
  for (const platform::Json& object : dump["objects"]) {
    if (object["components"].contains("Tower")) ++towers;
  }
  EXPECT_EQ(towers, 1);
}

// A window on a machine with no display would run unseen until killed: the game and tools/play
// refuse it in one line that says how to get a picture or a headless run, and exit with 1.
TEST(Runner, AWindowWithNoDisplayIsRefusedWithWhatToDoInstead) {
  TempDir dir;
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  const Result game = RunKelvarra("--quiet --data-dir " + (dir / "data").string(), noDisplay);
  const Result play = [&] {
    FILE* pipe = popen((noDisplay + " bash " KELVARRA_SOURCE_DIR "/tools/play 2>&1").c_str(), "r");
    Result result{-1, {}};
    char buffer[512];
    for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      result.output.append(buffer, n);
    if (pipe) result.exitCode = WEXITSTATUS(pclose(pipe));
    return result;
  }();
  for (const Result* result : {&game, &play}) {
    SCOPED_TRACE(result->output);
    EXPECT_EQ(result->exitCode, 1);
    EXPECT_EQ(std::count(result->output.begin(), result->output.end(), '\n'), 1);
    EXPECT_NE(result->output.find("no display"), std::string::npos);
    EXPECT_NE(result->output.find("--screenshot shot.png"), std::string::npos);
    EXPECT_NE(result->output.find("--headless --frames"), std::string::npos);
  }
}

TEST(Runner, ScriptErrorsNameTheLine) {
  TempDir dir;
  const auto script = dir / "bad.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(script, "frames 2\nfly 3\n"));
  const Result result = RunKelvarra("--headless --quiet --data-dir " + (dir / "data").string() +
                                    " --script " + script.string());
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.output.find("bad.txt:2: unknown command \"fly\""), std::string::npos)
      << result.output;
}

TEST(Runner, SameSeedAndScriptGiveByteIdenticalDumps) {
  TempDir dir;
  const auto script = dir / "play.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(script, "frames 30\ntap 540 1700\nframes 30\n"));
  std::string dumps[2];
  for (int run = 0; run < 2; ++run) {
    const auto dump = dir / ("dump" + std::to_string(run) + ".json");
    const Result result =
        RunKelvarra("--headless --quiet --seed 7 --data-dir " +
                    (dir / ("data" + std::to_string(run))).string() + " --script " +
                    script.string() + " --frames 60 --dump " + dump.string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    dumps[run] = platform::ReadFile(dump).value_or("");
  }
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
}  // namespace kelvarra::test

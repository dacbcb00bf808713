// Runs the kelvarra executable as a user would and checks its exit codes, output and dumps.

#include "platform/storage/file_io.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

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
      {"--headless --quiet --scene NoSuchScene" + data, "NoSuchScene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = RunKelvarra(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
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

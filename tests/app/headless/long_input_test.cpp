// Input from a script or a replay that a message echoes is echoed only so far: a huge path, name
// or key makes one short log line, not one as long as the input.

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kelvarra::test {
namespace {

// Records one short session, then feeds the game a million-character token through each case in
// the table: scripts run as they stand, while replays are spliced together from the recorded text
// with the token put in. A case passes when the output holds the expected message around the
// shortened echo and each output line stays under 1000 characters. The recording has to come
// first, because the replay cases are cut from its text.
const std::string kLong(1'000'000, 'A');

// The start of the input echoed, then the cut.
const std::string kEchoed = std::string(platform::log::kEchoLimit, 'A') + "… (1000000 bytes)";

TEST(LongInput, EchoedInputIsCutInEveryMessage) {
  TempDir dir;
  const std::string data = " --data-dir " + (dir / "data").string();
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "s.txt", "frames 3\n"));
  const RunResult recorded =
      RunKelvarra("--headless --quiet --scene Kelvarra --script " + (dir / "s.txt").string() +
                  " --record " + (dir / "r.jsonl").string() + data);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  const std::string replay = platform::ReadFile(dir / "r.jsonl").value_or("");
  // Splitting here lets the press case insert its event ahead of the end line: it carries frame 3
  // as well, so frames stay in order and the end line stays last.
  const size_t endLine = replay.rfind("{\"frame\":3,\"end\":true}");
  ASSERT_NE(endLine, std::string::npos) << replay;
  const size_t startEnd = replay.find('\n');
  const std::string startLine = replay.substr(0, startEnd);
  // The key with its opening brace is 9 characters, so prefs + 9 below is where the first stored
  // entry would begin.
  const size_t prefs = startLine.find("\"prefs\":{");
  ASSERT_NE(prefs, std::string::npos) << startLine;
  // Adding 11, the length of the searched text, moves the index to the fingerprint's first
  // character.
  const size_t content = startLine.find("\"content\":\"") + 11;
  const size_t contentEnd = startLine.find('"', content);

  // The store key case pairs the long key with 4294967296, which no 32-bit int holds, so the error
  // has to name the key. Its comma is dropped when the recorded prefs object is empty, since JSON
  // allows no trailing comma.
  const struct {
    const char* name;
    std::string script;  // run headless; empty to play `replay` instead
    std::string replay;
    std::string message;
  } cases[] = {
      {"a script's press", "press " + kLong + "\n", "", "press: no object at \"" + kEchoed + "\""},
      {"a script's call target", "call " + kLong + " Pause\n", "",
       "call: no active component matches \"" + kEchoed + "\""},
      {"a script's call operation", "call UI " + kLong + "\n", "",
       "call: UI has no operation \"" + kEchoed + "\""},
      {"a script's call argument", "call UI Pause " + kLong + "\n", "",
       "UI.Pause takes no argument, given \"" + kEchoed + "\""},
      {"a script's number", "tap 1 " + kLong + "\n", "", "found \"" + kEchoed + "\""},
      {"a script's command", kLong + "\n", "", "unknown command \"" + kEchoed + "\""},
      {"a replay's press", "",
       replay.substr(0, endLine) + "{\"frame\":3,\"button\":\"" + kLong + "\"}\n" +
           replay.substr(endLine),
       "no object at \"" + kEchoed + "\" to press"},
      {"a replay's store key", "",
       replay.substr(0, prefs + 9) + "\"" + kLong + "\":{\"int\":4294967296}" +
           (startLine[prefs + 9] == '}' ? "" : ",") + replay.substr(prefs + 9),
       "r.jsonl:1: prefs." + kEchoed + ": expected"},
      {"a replay's content fingerprint", "",
       replay.substr(0, content) + kLong + replay.substr(contentEnd),
       "recorded with content " + kEchoed + ", but"},
      {"a replay's line that is not JSON", "",
       replay.substr(0, startEnd + 1) + "{\"frame\":1,\"button\":\"" + kLong + "\n",
       "r.jsonl:2: line 1, column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult run;
    if (!c.script.empty()) {
      ASSERT_TRUE(platform::WriteFileAtomic(dir / "long.txt", c.script));
      run = RunKelvarra("--headless --quiet --scene Kelvarra --script " +
                        (dir / "long.txt").string() + data);
    } else {
      ASSERT_TRUE(platform::WriteFileAtomic(dir / "r.jsonl", c.replay));
      // A replay starts only in a new or empty data directory, so whatever the previous case left
      // must go first.
      std::filesystem::remove_all(dir / "played");
      run = RunKelvarra("--replay " + (dir / "r.jsonl").string() + " --data-dir " +
                        (dir / "played").string());
    }
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output.substr(0, 2000);
    std::istringstream lines(run.output);
    // Finding the short echo does not rule out an uncut one elsewhere in the output, so each
    // line's length is checked too.
    for (std::string line; std::getline(lines, line);)
      EXPECT_LT(line.size(), 1000u) << line.substr(0, 300);
  }
}

}  // namespace
}  // namespace kelvarra::test

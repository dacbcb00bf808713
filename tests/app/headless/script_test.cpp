/*
 * Feeds short scripts as text to ParseScript and checks the variant it returns: a Script holding
 * the numbered, typed commands, or a string with the error. No game is started and no file is
 * read; the second argument serves as the name that error messages begin with. Two tests cover
 * accepted scripts and the last covers refused ones, so each checks which alternative is held
 * before reading it.
 */
#include "app/headless/script.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Script, ParsesEveryCommandSkippingCommentsAndBlankLines) {
  const std::string text =
      "# a comment\n"
      "frames 10\n"
      "\n"
      "seconds 1.5   # trailing comment\n"
      "tap 540 960\n"
      "tap-world 0 0 3\n"
      "drag 100 200 300 400 5\n"
      "press Canvas/Buy\n"
      "call TowerManager SpawnTower\n"
      "call Board/Platform3:Platform TakeBonus 2\n"
      "app-pause\n"
      "app-resume\n"
      "dump out.json\n"
      "quit\n";
  auto parsed = ParseScript(text, "s.txt");
  // The message after << is evaluated only when the assertion fails, so std::get<std::string>
  // cannot throw on a successful parse.
  ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<std::string>(parsed);
  const Script& script = std::get<Script>(parsed);
  // Comments and blank lines leave no entry, so 14 lines of text give 12 commands. ASSERT stops
  // the test here on a wrong count, before the fixed indexes below could run past the end.
  ASSERT_EQ(script.lines.size(), 12u);
  EXPECT_EQ(script.lines[0].number, 2);
  EXPECT_EQ(std::get<FramesCommand>(script.lines[0].command).frames, 10);
  EXPECT_DOUBLE_EQ(std::get<SecondsCommand>(script.lines[1].command).seconds, 1.5);
  const auto& drag = std::get<DragCommand>(script.lines[4].command);
  EXPECT_EQ(drag.to, platform::Vec2(300, 400));
  EXPECT_EQ(drag.frames, 5);
  const auto& call = std::get<CallCommand>(script.lines[7].command);
  // The slash and colon stay part of the target, and the argument is kept as the text "2", not as
  // a number.
  EXPECT_EQ(call.target, "Board/Platform3:Platform");
  EXPECT_EQ(call.argument, std::optional<std::string>("2"));
  // This checks that the optional is empty: the call on entry 6 has no third word.
  EXPECT_FALSE(std::get<CallCommand>(script.lines[6].command).argument);
  EXPECT_TRUE(std::get<AppPauseCommand>(script.lines[8].command).paused);
  EXPECT_FALSE(std::get<AppPauseCommand>(script.lines[9].command).paused);
}

TEST(Script, ParsesDragsBetweenWorldPositionsAndHeldTouches) {
  auto parsed =
      ParseScript("drag-world 1 0.5 2 -1 1.5 4 6\nhold-world 0 0 0 3 1 2 1\nrelease\n", "s.txt");
  ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<std::string>(parsed);
  const Script& script = std::get<Script>(parsed);
  ASSERT_EQ(script.lines.size(), 3u);
  // The seven numbers are the start X Y Z, the end X Y Z and the frame count.
  const auto& drag = std::get<DragWorldCommand>(script.lines[0].command);
  EXPECT_EQ(drag.from, platform::Vec3(1, 0.5f, 2));
  EXPECT_EQ(drag.to, platform::Vec3(-1, 1.5f, 4));
  EXPECT_EQ(drag.frames, 6);
  EXPECT_TRUE(drag.release);
  // hold-world parses to the same type as drag-world and differs in this flag; the touch is ended
  // by a separate release command.
  EXPECT_FALSE(std::get<DragWorldCommand>(script.lines[1].command).release);
  EXPECT_TRUE(std::holds_alternative<ReleaseCommand>(script.lines[2].command));
}

TEST(Script, BadLinesNameTheLineAndWhatWasExpected) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"frames", "s.txt:2: frames: expected a whole number of frames N >= 0"},
      {"frames -3", "s.txt:2: frames: expected a whole number of frames N >= 0"},
      {"frames 2.5", "s.txt:2: frames: expected a whole number of frames N >= 0"},
      {"seconds soon", "s.txt:2: seconds: expected a number of seconds S >= 0"},
      {"seconds inf", "s.txt:2: seconds: expected a number of seconds S >= 0"},
      {"tap nan 3", "s.txt:2: tap: expected two numbers X Y (screen pixels), found \"nan\""},
      {"tap 10", "s.txt:2: tap: expected two numbers X Y (screen pixels)"},
      {"tap 10 y", "s.txt:2: tap: expected two numbers X Y (screen pixels), found \"y\""},
      {"tap-world 1 2", "s.txt:2: tap-world: expected three numbers X Y Z (a world position)"},
      {"drag 1 2 3 4", "s.txt:2: drag: expected X1 Y1 X2 Y2 FRAMES"},
      {"drag 1 2 3 4 0", "s.txt:2: drag: expected a whole number of FRAMES >= 1, found \"0\""},
      {"drag-world 1 2 3 4 5 6",
       "s.txt:2: drag-world: expected X1 Y1 Z1 X2 Y2 Z2 FRAMES (two world positions)"},
      {"hold-world 1 2 3 4 5 z 2",
       "s.txt:2: hold-world: expected X1 Y1 Z1 X2 Y2 Z2 FRAMES (two world positions), found "
       "\"z\""},
      {"drag-world 1 2 3 4 5 6 0",
       "s.txt:2: drag-world: expected a whole number of FRAMES >= 1, found \"0\""},
      {"release 3", "s.txt:2: release: expected no arguments"},
      {"press", "s.txt:2: press: expected the object path of a button"},
      {"call UI", "s.txt:2: call: expected TARGET OPERATION [ARG]"},
      {"quit now", "s.txt:2: quit: expected no arguments"},
      {"dump", "s.txt:2: dump: expected a file name"},
      {"jump 3",
       "s.txt:2: unknown command \"jump\"; expected frames, seconds, tap, tap-world, "
       "drag, drag-world, hold-world, release, press, call, app-pause, app-resume, quit or dump"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = ParseScript(std::string("frames 1\n") + c.line + "\n", "s.txt");
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    // The whole message is compared, so rewording one in the parser, or adding a command to the
    // list for "jump 3", means changing the table too.
    EXPECT_EQ(std::get<std::string>(parsed), c.message);
  }
}

}  // namespace
}  // namespace app

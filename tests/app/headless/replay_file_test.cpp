// The replay file's lines: written and read back exactly, and a bad file named by its line and
// field.

#include "app/runtime/replay_file.h"
#include "platform/storage/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace app {
namespace {

// Checks the replay format in both directions without running the game. Start, event and end
// values are turned into lines, joined by a small helper and parsed again, and the result is
// compared with what went in, down to the bits of floats. The parser returns either a replay or an
// error message in one variant, so each test first asserts which of the two it holds. Malformed
// input is tried both as whole texts and as a valid start line with one field replaced.
std::string Text(const ReplayStart& start, const std::vector<ReplayEvent>& events,
                 std::optional<uint64_t> end) {
  std::string text = ReplayStartLine(start) + "\n";
  for (const ReplayEvent& event : events)
    text += ReplayEventLine(event) + "\n";
  if (end) text += ReplayEndLine(*end) + "\n";
  return text;
}

TEST(ReplayFile, EveryLineReadsBackAsWritten) {
  ReplayStart start;
  // The largest 64-bit value: a reader that passed it through a double would round it, so it shows
  // that the seed is read as an integer.
  start.seed = 18446744073709551615ull;
  start.contentHash = "00ff00ff00ff00ff";
  start.scene = "Kelvarra";
  start.dt = 1.0f / 15.0f;
  start.checkEvery = 7;
  start.prefs = {{"Coins", platform::PrefsType::Int, -3, 0.0f},
                 {"TowerReloadTime", platform::PrefsType::Float, 0, 0.1f}};
  start.files = {{"Save.txt", std::string("{\"a\":\"line\\nbreak\"}")},
                 {"SaveTasks.txt", std::nullopt}};
  // Frames may repeat but not go back, so the events are listed in frame order, with at least one
  // of each kind of action used here and a call both with and without an argument.
  const std::vector<ReplayEvent> events = {
      {1, ReplayScreen{{1080.0f, 1920.0f}}},
      {2, ReplayTouch{platform::Input::EventKind::kPress, {0.1f, 1735.3f}}},
      {2, ReplayTouch{platform::Input::EventKind::kMove, {1e-7f, 3.4e38f}}},
      {3, ReplayTouch{platform::Input::EventKind::kRelease, {540.0f, 960.5f}}},
      {3, ReplayButton{"HUD/Shop/Card/Row 1/Buy"}},
      {4, ReplayCall{"Board/Platform3:Platform", "TakeBonus", std::string("2")}},
      {4, ReplayCall{"UI", "Pause", std::nullopt}},
      {5, ReplayAppPause{true}},
      {5, ReplayCheck{"0123456789abcdef"}},
  };
  auto parsed = ParseReplay(Text(start, events, 9), "r");
  // The message after << is evaluated only when the assertion fails, so std::get<std::string> does
  // not throw on a successful parse.
  ASSERT_TRUE(std::holds_alternative<Replay>(parsed)) << std::get<std::string>(parsed);
  const Replay& replay = std::get<Replay>(parsed);
  EXPECT_EQ(replay.start.seed, start.seed);
  EXPECT_EQ(replay.start.contentHash, start.contentHash);
  EXPECT_EQ(replay.start.scene, "Kelvarra");
  EXPECT_EQ(replay.start.dt, start.dt);
  EXPECT_EQ(replay.start.checkEvery, 7);
  ASSERT_EQ(replay.start.prefs.size(), 2u);
  EXPECT_EQ(replay.start.prefs[0].intValue, -3);
  EXPECT_EQ(replay.start.prefs[1].type, platform::PrefsType::Float);
  EXPECT_EQ(replay.start.prefs[1].floatValue, 0.1f);
  EXPECT_EQ(replay.start.files.at("Save.txt"), start.files.at("Save.txt"));
  EXPECT_FALSE(replay.start.files.at("SaveTasks.txt"));
  ASSERT_EQ(replay.events.size(), events.size());
  // Events are compared through their written lines, which covers each kind of action with one
  // check. A loss made by the writer itself would be the same on both sides, so the floats of one
  // touch are compared directly below.
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReplayEventLine(replay.events[i]), ReplayEventLine(events[i]));
  }
  const auto& moved = std::get<ReplayTouch>(replay.events[2].action);
  EXPECT_EQ(moved.at, platform::Vec2(1e-7f, 3.4e38f)) << "floats come back exactly";
  // The end line's frame, 9, counts here although the last event is in frame 5.
  EXPECT_EQ(replay.LastFrame(), 9u);

  // A session cut short by a crash has no end line; it plays to its last event.
  auto cut = ParseReplay(Text(start, events, std::nullopt), "r");
  ASSERT_TRUE(std::holds_alternative<Replay>(cut));
  EXPECT_FALSE(std::get<Replay>(cut).endFrame);
  EXPECT_EQ(std::get<Replay>(cut).LastFrame(), 5u);
}

// Starting files that are not UTF-8 and store floats that JSON has no number for are recorded
// another way and come back bit for bit; what JSON holds as it is is still written as before.
TEST(ReplayFile, FilesAndFloatsThatJsonCannotHoldComeBackExactly) {
  // The length is given because the text contains a zero byte, where construction from a plain C
  // string would stop.
  const std::string notUtf8 = std::string("{\"PlatformTower\":[]}\xff\0\xc3", 22);
  // Both infinities, a quiet NaN, a negative NaN with other payload bits, negative zero, and 0.1
  // as the ordinary number that must still be written plainly. Their positions give the keys F0 to
  // F5.
  const float floats[] = {std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::bit_cast<float>(uint32_t{0x7fc00000}),
                          std::bit_cast<float>(uint32_t{0xffa00001}),
                          -0.0f,
                          0.1f};
  ReplayStart start;
  for (size_t i = 0; i < std::size(floats); ++i)
    start.prefs.push_back({"F" + std::to_string(i), platform::PrefsType::Float, 0, floats[i]});
  // Besides the invalid text these are an empty file, a three-byte UTF-8 character cut after two
  // bytes, and two plain texts. The two that are not UTF-8 are 22 and 2 bytes long, leaving one
  // and two bytes over after groups of three, the lengths at which base64 needs padding.
  for (const std::string& bytes :
       {notUtf8, std::string(), std::string("\xe2\x82"), std::string("ab"), std::string("abc")}) {
    // This is only the label for a failure. The replace handler matters because dump throws on
    // invalid UTF-8 by default.
    SCOPED_TRACE(
        platform::Json(bytes).dump(-1, ' ', true, platform::Json::error_handler_t::replace));
    start.files = {{"Save.txt", bytes}, {"SaveTasks.txt", std::string("{\"tasks\":[]}")}};
    const std::string line = ReplayStartLine(start);
    // The neighbouring file must stay a readable JSON string even when Save.txt needs the other
    // form.
    EXPECT_NE(line.find("\"SaveTasks.txt\":\"{\\\"tasks\\\":[]}\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"F5\":{\"float\":0.1}"), std::string::npos) << line;
    auto parsed = ParseReplay(line + "\n", "r");
    ASSERT_TRUE(std::holds_alternative<Replay>(parsed)) << std::get<std::string>(parsed);
    const ReplayStart& read = std::get<Replay>(parsed).start;
    EXPECT_EQ(read.files.at("Save.txt"), bytes);
    ASSERT_EQ(read.prefs.size(), std::size(floats));
    for (size_t i = 0; i < std::size(floats); ++i) {
      // Bits are compared because NaN is unequal to itself and -0.0 equals 0.0, so == would fail
      // on the first and miss a lost sign on the second.
      EXPECT_EQ(std::bit_cast<uint32_t>(read.prefs[i].floatValue),
                std::bit_cast<uint32_t>(floats[i]))
          << read.prefs[i].key;
    }
  }
}

TEST(ReplayFile, ABadFileNamesItsLineAndField) {
  const std::string start = ReplayStartLine(ReplayStart{}) + "\n";
  // The numbers sit at the edges: 100000001 is one past the highest frame, and
  // 18446744073709551615 would turn into -1 if it were read as signed. In the order case frame 4
  // follows frame 5, and the message shows that a second 5 would have been accepted.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "r:1: expected the replay's start line, found an empty file"},
      {"{\"seed\":1\n", "r:1: line 1"},
      {"[1,2]\n", "r:1: expected a JSON object, found [1,2]"},
      {"{\"kelvarra-replay\":2}\n",
       "r:1: kelvarra-replay: expected the replay format's version, 1, found 2"},
      {"{\"kelvarra-replay\":1}\n", "r:1: seed: expected a whole number, found nothing"},
      {start + "{\"frame\":-1,\"state\":\"x\"}\n", "r:2: frame: expected a whole number, found -1"},
      {start + "{\"frame\":18446744073709551615,\"end\":true}\n",
       "r:2: frame: expected a whole number from 0 to 100000000, found 18446744073709551615"},
      {start + "{\"frame\":100000001,\"state\":\"x\"}\n",
       "r:2: frame: expected a whole number from 0 to 100000000, found 100000001"},
      {start + "{\"frame\":2}\n", "r:2: expected one of press, move, release, screen"},
      {start + "{\"frame\":2,\"press\":[1]}\n",
       "r:2: press: expected [x, y] in screen pixels, found [1]"},
      {start + "{\"frame\":2,\"call\":[\"UI\"]}\n", "r:2: call: expected [target, operation]"},
      {start + "{\"frame\":5,\"state\":\"a\"}\n{\"frame\":4,\"state\":\"b\"}\n",
       "r:3: frame: expected 5 or later, found 4"},
      {start + "{\"frame\":5,\"end\":true}\n{\"frame\":5,\"state\":\"b\"}\n",
       "r:3: nothing may follow the end line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseReplay(c.text, "r");
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    // rfind with position 0 can match only at the start, so this is a prefix test and the expected
    // messages may stop before the parser's full wording ends.
    EXPECT_EQ(std::get<std::string>(parsed).rfind(c.message, 0), 0u)
        << std::get<std::string>(parsed);
  }
  // The start line's own fields.
  for (const auto& [field, value, message] :
       {std::tuple{"dt", "0", "dt: expected seconds from 0 to 1, found 0"},
        std::tuple{"checkEvery", "0",
                   "checkEvery: expected a whole number from 1 to 100000000, found 0"},
        std::tuple{"checkEvery", "4294967297",
                   "checkEvery: expected a whole number from 1 to 100000000, found 4294967297"},
        std::tuple{"prefs", "{\"Coins\":5}",
                   "prefs.Coins: expected {\"int\": N} or {\"float\": X}"},
        std::tuple{"prefs", "{\"Coins\":{\"int\":4294967296}}",
                   "prefs.Coins: expected {\"int\": N} or {\"float\": X} (N a whole number from "
                   "-2147483648 to 2147483647; X a number, \"inf\", \"-inf\" or \"nan:\" and 8 hex "
                   "digits), found {\"int\":4294967296}"},
        std::tuple{"prefs", "{\"Coins\":{\"int\":-2147483649}}", "prefs.Coins: expected"},
        std::tuple{"prefs", "{\"Speed\":{\"float\":\"infinite\"}}", "prefs.Speed: expected"},
        std::tuple{"prefs", "{\"Speed\":{\"float\":\"nan:00000001\"}}", "prefs.Speed: expected"},
        std::tuple{"files", "{\"Save.txt\":null}", "files.SaveTasks.txt: expected its text"},
        std::tuple{"files", "{\"Save.txt\":{\"base64\":\"YW=j\"},\"SaveTasks.txt\":null}",
                   "files.Save.txt: expected its text, {\"base64\": its bytes}, or null"}}) {
    SCOPED_TRACE(field);
    platform::Json line = platform::Json::parse(start);
    // The value is parsed as JSON, so "0" becomes the number 0 and not a string. Several values
    // catch narrowing: 4294967297 cut to 32 bits would be 1, a valid checkEvery. The nan:00000001
    // case has eight hex digits, but those bits are a tiny ordinary float and not a NaN.
    line[field] = platform::Json::parse(value);
    auto parsed = ParseReplay(line.dump() + "\n", "r");
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed).rfind(std::string("r:1: ") + message, 0), 0u)
        << std::get<std::string>(parsed);
  }
}

}  // namespace
}  // namespace app

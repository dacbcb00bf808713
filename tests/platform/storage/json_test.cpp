/*
 * Checks two routes between JSON text and data: a general value type that is parsed, written and
 * described, and records whose fields are registered with a macro. The record tests lean on the
 * value type for the expected string escaping, and both routes must bring the same sample floats
 * back bit for bit. Parse and field errors are expected as returned text that gives a position or
 * a field path, and a record whose read failed must keep its old contents.
 */
#include "platform/storage/json.h"
#include "platform/storage/json_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <random>

namespace kelvarra::test {

struct Place {
  int TowerLevel = 0;
  int PlaceIndex = 0;
};
// The names listed become the JSON keys and their order the order of writing, so a change here
// changes the exact texts expected below.
KELVARRA_JSON_RECORD(Place, TowerLevel, PlaceIndex)

struct PlatformsData {
  std::vector<Place> places;
};
KELVARRA_JSON_RECORD(PlatformsData, places)

// Every supported field type, with defaults that differ from zero values.
struct Everything {
  bool flag = true;
  int count = 7;
  float scale = 1.5f;
  std::string name = "default";
  std::vector<bool> flags;
  std::vector<int> counts;
  std::vector<float> scales;
  std::vector<std::string> names;
  Place place;
  // Arrays inside arrays give error paths with two indices, such as grid[1][1].
  std::vector<std::vector<int>> grid;
};
KELVARRA_JSON_RECORD(Everything, flag, count, scale, name, flags, counts, scales, names, place,
                     grid)

struct Scale {
  float value = 0.0f;
};
KELVARRA_JSON_RECORD(Scale, value)

struct Label {
  std::string text;
};
KELVARRA_JSON_RECORD(Label, text)

// Floats that round twice to the wrong neighbour (7.038531e-26 is one), the ends of the range,
// and a broad sample of bit patterns.
std::vector<float> SampleFloats() {
  std::vector<float> values = {7.038531e-26f,
                               -7.038531e-26f,
                               0.0f,
                               -0.0f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min()};
  // The fixed seed makes the sample the same on each run, so a failing float can be reproduced.
  std::mt19937 generator(12345);
  while (values.size() < 20000) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(generator()));
    // Infinities and NaNs are written as null and could not be read back. Skipped patterns do not
    // count towards the 20000.
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// Bit for bit, so that -0 must read back as -0.
void ExpectSameFloat(float read, float written, const std::string& text) {
  // A plain == would call 0 and -0 equal. A failing ASSERT leaves only this helper, so the
  // caller's loop goes on to the next float.
  ASSERT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(written)) << text;
}

// `depth` arrays around a 1, all on one line.
std::string NestedArrays(int depth) {
  // The last opening bracket stands at column `depth`, so with a limit of 256 the first one
  // refused is at column 257.
  return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// An array nested `depth` levels deep, built without recursion.
platform::Json DeepArray(int depth) {
  platform::Json root = platform::Json::array();
  platform::Json* at = &root;
  // Starts at 1 because the root is already one level: a depth of 3 gives [[[]]].
  for (int i = 1; i < depth; ++i) {
    at->push_back(platform::Json::array());
    // Taken after the push, and the array holding this element is not changed again, so the
    // pointer stays valid.
    at = &at->back();
  }
  return root;
}

TEST(Json, ParseAndWriteKeepFieldOrderCompactly) {
  platform::Json value;
  // Putting "b" before "a" shows that keys keep the order of the text instead of being sorted.
  ASSERT_EQ(platform::ParseJson(R"( { "b" : 1, "a" : [true, null, "x", 2.5], "c": {} } )", value),
            std::nullopt);
  EXPECT_EQ(platform::WriteJson(value), R"({"b":1,"a":[true,null,"x",2.5],"c":{}})");
}

TEST(Json, ParseErrorsAreReturnedWithTheirPosition) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The column is that of the first character that cannot continue the text: in the second line of
  // the first case, two spaces, "b" and a space fill columns 1 to 6, so the 2 is at column 7.
  const Case cases[] = {
      {"{\"a\": 1,\n  \"b\" 2}", "line 2, column 7"},
      {"[1, 2,]", "line 1, column 7"},
      {"{\"a\": tru}", "line 1, column 10"},
      {"", "line 1, column 1"},
      {"1e999", "number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::Json value;
    std::optional<std::string> error;
    EXPECT_NO_THROW(error = platform::ParseJson(c.text, value));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    // The JSON library starts its exception messages with this marker, which must not reach the
    // returned text.
    EXPECT_EQ(error->find("json.exception"), std::string::npos) << *error;
  }
}

TEST(Json, NestingDeeperThanTheLimitIsRefused) {
  struct Case {
    const char* name;
    std::string text;
    bool allowComments;
    std::optional<std::string> error;
  };
  std::string objects;
  // Each opening takes five characters, so the 257th brace stands at 256 * 5 + 1 = column 1281.
  for (int i = 0; i < 257; ++i)
    objects += "{\"a\":";
  objects += "1" + std::string(257, '}');
  std::string lines;
  for (int i = 0; i < 257; ++i)
    lines += "[\n";
  lines += "1" + std::string(257, ']');
  // Brackets inside strings and comments must not count as nesting. The second string in that case
  // starts with an escaped quote; taking it for the end of the string would expose 1000 brackets
  // to the count.
  const std::string deep = std::string(1000, '[');
  const Case cases[] = {
      {"at the limit", NestedArrays(256), false, std::nullopt},
      {"one past", NestedArrays(257), false,
       "line 1, column 257: arrays and objects nested deeper than 256"},
      {"far past", NestedArrays(50000), false,
       "line 1, column 257: arrays and objects nested deeper than 256"},
      {"objects", objects, false, "line 1, column 1281: arrays and objects nested deeper than 256"},
      {"one per line", lines, false,
       "line 257, column 1: arrays and objects nested deeper than 256"},
      {"inside strings", "[\"" + deep + "\", \"\\\"" + deep + "\"]", false, std::nullopt},
      {"inside comments", "// " + deep + "\n[/* " + deep + " */ 1]", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Json value;
    EXPECT_EQ(platform::ParseJson(c.text, value, c.allowComments), c.error);
  }
}

TEST(Json, CommentsOnlyWhenAllowed) {
  const char* text = "{\n  // the level\n  \"a\": 1 /* one */\n}";
  platform::Json value;
  // Comments are refused unless the third argument asks for them; the same text then parses.
  EXPECT_TRUE(platform::ParseJson(text, value).has_value());
  ASSERT_EQ(platform::ParseJson(text, value, true), std::nullopt);
  EXPECT_EQ(value["a"], 1);
}

TEST(Json, InvalidUtf8IsReplacedNotThrown) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xff
  // escape.
  platform::Json value = std::string(
      "a\xff"
      "b");
  std::string text;
  EXPECT_NO_THROW(text = platform::WriteJson(value));
  // The bad byte becomes U+FFFD, which is ef bf bd in UTF-8, and the text around it survives.
  EXPECT_EQ(text,
            "\"a\xef\xbf\xbd"
            "b\"");
}

TEST(Json, DescriptionsAreShortAndNeverThrow) {
  struct Case {
    platform::Json value;
    std::string description;
  };
  // A shortened description is 40 characters long: 37 of the JSON text and three dots. For 40 x's
  // that is the opening quote and 36 of them. The text with 35 x's and a two-byte character is
  // short enough to stay whole.
  const Case cases[] = {
      {"abc", R"("abc")"},
      {nullptr, "null"},
      {2.5, "2.5"},
      {platform::Json::array({1, 2, 3}), "[1,2,3]"},
      {platform::Json{{"b", 1}, {"a", 2}}, R"({"b":1,"a":2})"},
      {std::string(40, 'x'), "\"" + std::string(36, 'x') + "..."},
      {std::string("a\xff"), "\"a\xef\xbf\xbd\""},
      {std::string(40, '\x01'),
       [] {
         std::string escaped = "\"";
         // One control character is written as six, so the quote and six escapes make 1 + 36 = 37
         // and the cut falls between escapes.
         for (int i = 0; i < 6; ++i)
           escaped += "\\u0001";
         return escaped + "...";
       }()},
      {std::string(35, 'x') + "\xc3\xa9", "\"" + std::string(35, 'x') + "\xc3\xa9\""},
      {platform::Json{{std::string(50, 'k'), 1}}, "{\"" + std::string(35, 'k') + "..."},
      {DeepArray(100000), std::string(37, '[') + "..."},
  };
  // Held by reference, so the array of 100000 levels is not copied.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    std::string description;
    EXPECT_NO_THROW(description = platform::DescribeJson(c.value));
    EXPECT_EQ(description, c.description);
  }
}

TEST(Json, FloatsAreWrittenAsTheirShortestDecimal) {
  struct Case {
    float value;
    const char* text;
  };
  // Widened to double unchanged, 0.1f would print as 0.10000000149011612; the text must be the
  // shortest one for the float instead. JSON has no infinity or NaN, so both become null.
  const Case cases[] = {
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {0.05f, "0.05"},
      {7.038531e-26f, "7.038531e-26"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {std::numeric_limits<float>::infinity(), "null"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::WriteJson(platform::FloatToJson(c.value)), c.text);
  }
}

// Content and dumps go through the value type: written, parsed, and read back as the float.
TEST(Json, EveryFiniteFloatReadsBackThroughTheValueType) {
  for (const float value : SampleFloats()) {
    const std::string text = platform::WriteJson(platform::FloatToJson(value));
    platform::Json parsed;
    ASSERT_EQ(platform::ParseJson(text, parsed), std::nullopt) << text;
    ExpectSameFloat(platform::FloatFromJsonNumber(parsed.get<double>()), value, text);
  }
}

TEST(Json, NumbersBeyondTheFloatRangeReadAsInfinite) {
  EXPECT_EQ(platform::FloatFromJsonNumber(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(platform::FloatFromJsonNumber(-1e39), -std::numeric_limits<float>::infinity());
  // This decimal lies slightly above the largest float but rounds to it, so a simple "greater than
  // max" test would wrongly give infinity.
  EXPECT_EQ(platform::FloatFromJsonNumber(3.4028235e38), std::numeric_limits<float>::max());
}

TEST(JsonRecord, StringsAreEscapedAsTheValueTypeWritesThem) {
  std::string everyAscii;
  // Starts at 0, so the text also holds a NUL byte, which must be escaped and not end the string.
  for (int byte = 0; byte < 0x80; ++byte)
    everyAscii += static_cast<char>(byte);
  const std::string texts[] = {
      everyAscii,
      "",
      "plain text, digits 0123 and {}[]:,",
      "quote \" and backslash \\",
      "control \b\f\n\r\t \x01 \x1f and delete \x7f",
      "unicode \xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82",
      "invalid \xff, cut \xe2\x82, lone \x80, at the end \xc3",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The expected text comes from the value type's writer, so the two writers must agree even on
    // how many replacement characters a broken sequence yields.
    EXPECT_EQ(platform::ToJson(Label{text}),
              R"({"text":)" + platform::WriteJson(platform::Json(text)) + "}");
  }
}

TEST(JsonRecord, PlatformsRoundTripByteForByte) {
  // These have to be compact and in field order, because the output is compared with them exactly.
  const std::string texts[] = {
      R"({"places":[{"TowerLevel":1,"PlaceIndex":3}]})",
      R"({"places":[{"TowerLevel":10,"PlaceIndex":0},{"TowerLevel":-2,"PlaceIndex":2147483647}]})",
      R"({"places":[]})",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    PlatformsData data;
    ASSERT_EQ(platform::FromJson(text, data), std::nullopt);
    EXPECT_EQ(platform::ToJson(data), text);
  }

  // Reading and writing with the two fields swapped would still round-trip, so the fields are
  // checked by themselves too.
  PlatformsData data;
  ASSERT_EQ(platform::FromJson(texts[0], data), std::nullopt);
  ASSERT_EQ(data.places.size(), 1u);
  EXPECT_EQ(data.places[0].TowerLevel, 1);
  EXPECT_EQ(data.places[0].PlaceIndex, 3);
  EXPECT_EQ(platform::ToJson(PlatformsData{}), R"({"places":[]})");
}

TEST(JsonRecord, EveryFieldTypeRoundTrips) {
  Everything written;
  // Each value set here differs from its default, so a field that was not read back shows up.
  written.flag = false;
  written.count = std::numeric_limits<int32_t>::min();
  written.scale = -0.25f;
  written.name = "quote \" backslash \\ newline \n tab \t bell \x07 unicode \xc3\xa9";
  written.flags = {true, false, true};
  written.counts = {0, -1, std::numeric_limits<int32_t>::max()};
  written.scales = {0.1f, 3.0f, 1e-45f};
  written.names = {"", "x"};
  written.place = {4, 5};
  written.grid = {{1, 2}, {}, {3}};

  const std::string text = platform::ToJson(written);
  EXPECT_EQ(text,
            R"({"flag":false,"count":-2147483648,"scale":-0.25,)"
            R"("name":"quote \" backslash \\ newline \n tab \t bell \u0007 unicode )"
            "\xc3\xa9"
            R"(","flags":[true,false,true],"counts":[0,-1,2147483647],"scales":[0.1,3,1e-45],)"
            R"("names":["","x"],"place":{"TowerLevel":4,"PlaceIndex":5},"grid":[[1,2],[],[3]]})");

  Everything read;
  ASSERT_EQ(platform::FromJson(text, read), std::nullopt);
  EXPECT_EQ(read.flag, written.flag);
  EXPECT_EQ(read.count, written.count);
  EXPECT_EQ(read.scale, written.scale);
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.flags, written.flags);
  EXPECT_EQ(read.counts, written.counts);
  EXPECT_EQ(read.scales, written.scales);
  EXPECT_EQ(read.names, written.names);
  EXPECT_EQ(read.place.TowerLevel, 4);
  EXPECT_EQ(read.place.PlaceIndex, 5);
  EXPECT_EQ(read.grid, written.grid);
  EXPECT_EQ(platform::ToJson(read), text);
}

TEST(JsonRecord, FloatsAreWrittenAsTheirShortestDecimal) {
  struct Case {
    float value;
    const char* text;
  };
  // Records write whole floats without a fraction, as 1 or 0, where the value type writes 0.0.
  // Negative zero keeps its fraction, as -0 read as an integer would lose the sign. An exponent
  // appears where it is shorter: 1e+10 against 10000000000.
  const Case cases[] = {
      {0.1f, "0.1"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {0.3f, "0.3"},
      {16777216.0f, "16777216"},
      {1e10f, "1e+10"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {7.038531e-26f, "7.038531e-26"},
      {0.0f, "0"},
      {-0.0f, "-0.0"},
      {std::numeric_limits<float>::infinity(), "null"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::ToJson(Scale{c.value}), std::string(R"({"value":)") + c.text + "}");
  }
}

// Text to double to float rounds twice; for a few floats that lands on the neighbour.
TEST(JsonRecord, EveryFiniteFloatReadsBackBitForBit) {
  for (const float value : SampleFloats()) {
    // Starting from 42 makes a field left untouched show up as a mismatch.
    Scale read{42.0f};
    const std::string text = platform::ToJson(Scale{value});
    ASSERT_EQ(platform::FromJson(text, read), std::nullopt) << text;
    ExpectSameFloat(read.value, value, text);
  }
}

TEST(JsonRecord, UnknownKeysAreIgnoredAndMissingKeysKeepDefaults) {
  Everything read;
  read.count = 99;
  // The unknown key holds a nested object that must be skipped whole, and "place" gives one of its
  // two fields, so defaults must apply inside nested records as well.
  ASSERT_EQ(platform::FromJson(
                R"({"extra":{"deep":[1,2]},"name":"given","place":{"PlaceIndex":8}})", read),
            std::nullopt);
  EXPECT_EQ(read.name, "given");
  EXPECT_EQ(read.place.PlaceIndex, 8);
  EXPECT_EQ(read.place.TowerLevel, 0);
  // Missing keys take the struct's defaults, not what `read` held before.
  EXPECT_EQ(read.count, 7);
  EXPECT_TRUE(read.flag);
  EXPECT_EQ(read.scale, 1.5f);
  EXPECT_TRUE(read.counts.empty());
}

TEST(JsonRecord, IntegersAreAcceptedForFloatFields) {
  Scale read;
  // Needed for the record's own output too, since 3.0f is written as 3.
  ASSERT_EQ(platform::FromJson(R"({"value":3})", read), std::nullopt);
  EXPECT_EQ(read.value, 3.0f);
}

TEST(JsonRecord, ErrorsNameTheFieldAndLeaveTheTargetAlone) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The large values are one past each end of the 32-bit range and must be reported, not wrapped.
  // A fraction such as 1.5 is refused, not cut to 1.
  const Case placeCases[] = {
      {R"({"TowerLevel":"3"})", "Place.TowerLevel: expected an integer, found a string"},
      {R"({"TowerLevel":1.5})", "Place.TowerLevel: expected an integer, found a number"},
      {R"({"PlaceIndex":null})", "Place.PlaceIndex: expected an integer, found null"},
      {R"({"PlaceIndex":2147483648})",
       "Place.PlaceIndex: 2147483648 is out of range for a 32-bit integer"},
      {R"({"PlaceIndex":-2147483649})",
       "Place.PlaceIndex: -2147483649 is out of range for a 32-bit integer"},
      {R"([1,2])", "Place: expected an object, found an array"},
  };
  for (const Case& c : placeCases) {
    SCOPED_TRACE(c.text);
    // Both values differ from the defaults of 0, so a failed read that reset the target would be
    // noticed as well as one that filled it partly.
    Place place{5, 6};
    EXPECT_EQ(platform::FromJson(c.text, place), std::optional<std::string>(c.error));
    EXPECT_EQ(place.TowerLevel, 5);
    EXPECT_EQ(place.PlaceIndex, 6);
  }

  // Indices in the path count from 0. In the second case the first element is valid, so the error
  // comes after part of the array has been read.
  const Case nestedCases[] = {
      {R"({"places":{}})", "PlatformsData.places: expected an array, found an object"},
      {R"({"places":[{"TowerLevel":1},{"TowerLevel":true}]})",
       "PlatformsData.places[1].TowerLevel: expected an integer, found a boolean"},
      {R"({"places":[3]})", "PlatformsData.places[0]: expected an object, found an integer"},
  };
  for (const Case& c : nestedCases) {
    SCOPED_TRACE(c.text);
    // The braces stand for the record, its vector and one Place.
    PlatformsData data{{{1, 2}}};
    EXPECT_EQ(platform::FromJson(c.text, data), std::optional<std::string>(c.error));
    EXPECT_EQ(data.places.size(), 1u);
  }

  // A number too large for a float is an error in a record, unlike FloatFromJsonNumber, which
  // returns infinity for it.
  const Case everythingCases[] = {
      {R"({"flag":1})", "Everything.flag: expected a boolean, found an integer"},
      {R"({"name":5})", "Everything.name: expected a string, found an integer"},
      {R"({"scale":"1"})", "Everything.scale: expected a number, found a string"},
      {R"({"scale":1e39})", "Everything.scale: 1e+39 is out of range for a float"},
      {R"({"scales":[1,null]})", "Everything.scales[1]: expected a number, found null"},
      {R"({"grid":[[1],[2,"x"]]})", "Everything.grid[1][1]: expected an integer, found a string"},
  };
  for (const Case& c : everythingCases) {
    SCOPED_TRACE(c.text);
    Everything everything;
    EXPECT_EQ(platform::FromJson(c.text, everything), std::optional<std::string>(c.error));
  }
}

TEST(JsonRecord, ParseErrorsNameTheRecord) {
  Place place;
  const auto error = platform::FromJson("{\"TowerLevel\":", place);
  ASSERT_TRUE(error.has_value());
  // rfind from position 0 matches only at the start, so the record's name must come first. The
  // text is 14 characters long, and the missing value is reported at column 15.
  EXPECT_EQ(error->rfind("Place: line 1, column 15: ", 0), 0u) << *error;

  PlatformsData data{{{1, 2}}};
  // The object is the first level, so the 256th array is one too many: 10 characters come before
  // the arrays, and 10 + 256 = 266.
  EXPECT_EQ(platform::FromJson("{\"places\":" + NestedArrays(50000) + "}", data),
            "PlatformsData: line 1, column 266: arrays and objects nested deeper than 256");
  EXPECT_EQ(data.places.size(), 1u);
}

}  // namespace kelvarra::test

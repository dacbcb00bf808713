/*
 * Checks where the attribution key comes from, which keys are accepted, and that neither the log
 * nor the record file shows one. ResolveKey looks at the environment first and at settings.json
 * after it; Instance accepts or refuses the result, and Connect appends a record only when a key
 * was accepted. The fixture gives each test its own data folder and manages the environment
 * variable, which belongs to the whole process. Most tests capture the log and compare it with the
 * exact number of lines expected.
 */
#include "platform/services/attribution.h"

#include "platform/core/log.h"
#include "platform/services/unix_time.h"
#include "tests/platform/services/json_lines.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using kelvarra::test::ReadLines;
using kelvarra::test::TempDir;
using kelvarra::test::WithoutTime;

constexpr const char* kGoodKey = "Q7X2M9K4T1W8R5Z3N6B0V2C7L4H9J1P5";
constexpr const char* kOtherKey = "ZYXWVUTSRQPONMLKJIHGFEDCBA987654";
// The message alone; the captured line also has a level in front and a line break at the end.
constexpr const char* kOffLine =
    "attribution off: no key set in KELVARRA_ATTRIBUTION_KEY or settings.json";

// Whether any line shows the key or any eight characters of it in a row.
bool Leaks(const std::vector<std::string>& lines, const std::string& key) {
  constexpr size_t kWindow = 8;
  for (const std::string& line : lines) {
    if (line.find(key) != std::string::npos) return true;
    // Written as a sum because key.size() - kWindow would wrap around for a key of fewer than
    // eight characters.
    for (size_t i = 0; i + kWindow <= key.size(); ++i) {
      if (line.find(key.substr(i, kWindow)) != std::string::npos) return true;
    }
  }
  return false;
}

// Each test starts with the environment variable unset and gets it back as it was.
class AttributionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, because the pointer from getenv may no longer be valid once the
    // variable changes.
    if (const char* value = std::getenv(Attribution::kEnvironmentVariable)) saved_ = value;
    unsetenv(Attribution::kEnvironmentVariable);
  }
  void TearDown() override {
    // An empty optional means the variable was unset, which differs from being set to an empty
    // text, so it is removed and not set to "".
    if (saved_) {
      setenv(Attribution::kEnvironmentVariable, saved_->c_str(), 1);
    } else {
      unsetenv(Attribution::kEnvironmentVariable);
    }
  }

  void SetEnvironmentKey(const std::string& key) {
    setenv(Attribution::kEnvironmentVariable, key.c_str(), 1);
  }
  void WriteSettings(const std::string& text) {
    // Replaces the whole file, and closes it at the end of the statement so that the next read
    // sees the text.
    std::ofstream(dataDir / Attribution::kSettingsFileName, std::ios::binary) << text;
  }
  void WriteSettingsKey(const std::string& key) {
    // The second field shows that unrelated settings don't get in the way.
    WriteSettings(nlohmann::json{{"volume", 0.5}, {"attributionKey", key}}.dump());
  }
  std::filesystem::path RecordPath() const { return dataDir / Attribution::kFileName; }

  TempDir dataDir;

 private:
  std::optional<std::string> saved_;
};

TEST_F(AttributionTest, EnvironmentVariableWinsOverSettings) {
  WriteSettingsKey(kOtherKey);
  SetEnvironmentKey(kGoodKey);
  auto key = Attribution::ResolveKey(dataDir.Path());
  ASSERT_TRUE(key);
  EXPECT_EQ(key->value, kGoodKey);
  EXPECT_EQ(key->source, "KELVARRA_ATTRIBUTION_KEY");

  // An empty variable counts as unset.
  SetEnvironmentKey("");
  key = Attribution::ResolveKey(dataDir.Path());
  ASSERT_TRUE(key);
  EXPECT_EQ(key->value, kOtherKey);
  // The source names both the file and the field, so a log line can tell where a key came from
  // without showing it.
  EXPECT_NE(key->source.find("settings.json: attributionKey"), std::string::npos);
}

TEST_F(AttributionTest, SettingsAreNotReadWhenTheEnvironmentGivesTheKey) {
  // Reading this text would log a parse error, so a log without the file's name shows that it was
  // left alone.
  WriteSettings("{ broken");
  SetEnvironmentKey(kGoodKey);
  log::Capture capture;
  EXPECT_TRUE(Attribution::ResolveKey(dataDir.Path()));
  EXPECT_FALSE(capture.Contains("settings.json"));
}

TEST_F(AttributionTest, WithoutAKeyOneLineSaysAttributionIsOffAndConnectDoesNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> settings;
  };
  // The order matters: the first case needs a folder where no settings file has been written yet.
  const Case cases[] = {
      {"no settings file", std::nullopt},
      {"settings without the field", R"({"volume": 1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.settings) WriteSettings(*c.settings);
    log::Capture capture;
    Attribution attribution(dataDir.Path());
    EXPECT_FALSE(attribution.Instance());
    EXPECT_FALSE(attribution.On());
    attribution.Connect();
    // Compares the whole log, so Connect may not add a line of its own when attribution is off.
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{std::string("[info] ") + kOffLine + "\n"});
    EXPECT_FALSE(std::filesystem::exists(RecordPath()));
  }
}

TEST_F(AttributionTest, KeysOfTheWrongFormAreRefusedWithoutShowingThem) {
  enum class From { Environment, Settings };
  struct Case {
    std::string key;
    From from;
    const char* expectedReason;
  };
  const std::string good = kGoodKey;
  std::string lowerCase = good;
  // The cast to unsigned char is needed since tolower is undefined for negative values other than
  // EOF.
  for (char& c : lowerCase)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Each key breaks one rule only. Replacing the 17th character gives 16 + 1 + 15 = 32, so it is
  // the character that is refused and not the length; the leading space likewise shows that keys
  // aren't trimmed.
  const Case cases[] = {
      {lowerCase, From::Environment, "found a character outside A-Z and 0-9"},
      {lowerCase, From::Settings, "found a character outside A-Z and 0-9"},
      {good.substr(0, 31), From::Environment, "found 31 characters"},
      {good.substr(0, 31), From::Settings, "found 31 characters"},
      {good + "A", From::Settings, "found 33 characters"},
      {good.substr(0, 16) + "-" + good.substr(17), From::Settings,
       "found a character outside A-Z and 0-9"},
      {" " + good.substr(1), From::Environment, "found a character outside A-Z and 0-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Clears both sources, so a key from the case before can't be picked up in place of this one.
    unsetenv(Attribution::kEnvironmentVariable);
    std::filesystem::remove(dataDir / Attribution::kSettingsFileName);
    const bool fromEnvironment = c.from == From::Environment;
    if (fromEnvironment) {
      SetEnvironmentKey(c.key);
    } else {
      WriteSettingsKey(c.key);
    }

    log::Capture capture;
    Attribution attribution(dataDir.Path());
    EXPECT_FALSE(attribution.Instance());
    EXPECT_FALSE(attribution.On());
    attribution.Connect();

    const std::vector<std::string> lines = capture.Lines();
    // One line for Instance and Connect together. It is an ASSERT because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("attribution off: key refused from"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(fromEnvironment ? "KELVARRA_ATTRIBUTION_KEY" : "settings.json"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(c.expectedReason), std::string::npos) << lines[0];
    // Even a refused key may be a real one with a typing error, so the reason gives only its
    // length or the kind of fault.
    EXPECT_FALSE(Leaks(lines, c.key));
    EXPECT_FALSE(std::filesystem::exists(RecordPath()));
  }
}

TEST_F(AttributionTest, MalformedSettingsAreLoggedWithTheFileName) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const std::string good = kGoodKey;
  // Covers text that doesn't parse and JSON of the wrong type. The brackets in the third case are
  // balanced, but 300 levels are too deep and are reported as invalid as well.
  const Case cases[] = {
      {R"({"attributionKey": ")" + good.substr(0, 20), "settings.json: not valid JSON"},
      {"not json at all", "settings.json: not valid JSON"},
      {R"({"attributionKey": ")" + good + R"(", "nested": )" + std::string(300, '[') +
           std::string(300, ']') + "}",
       "settings.json: not valid JSON"},
      {R"(["attributionKey", ")" + good + R"("])",
       "settings.json: expected a JSON object, found array"},
      {R"({"attributionKey": 42})",
       "settings.json: attributionKey: expected a string, found number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteSettings(c.text);
    log::Capture capture;
    Attribution attribution(dataDir.Path());
    EXPECT_FALSE(attribution.Instance());

    const std::vector<std::string> lines = capture.Lines();
    // Two lines in a fixed order: what is wrong with the file, then that attribution is off.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find((dataDir / "settings.json").string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(kOffLine), std::string::npos) << lines[1];
    // The first case holds only 20 characters of the key, so that shared beginning is what gets
    // searched for, in 13 windows of eight.
    EXPECT_FALSE(Leaks(lines, good.substr(0, 20)));
  }
}

TEST_F(AttributionTest, ConnectRecordsTheFingerprintNeverTheKey) {
  struct Case {
    const char* name;
    bool fromEnvironment;
  };
  for (const Case c : {Case{"environment", true}, Case{"settings", false}}) {
    SCOPED_TRACE(c.name);
    // Connect appends, so the second case would find four lines if the first one's record stayed.
    std::filesystem::remove(RecordPath());
    unsetenv(Attribution::kEnvironmentVariable);
    if (c.fromEnvironment) {
      SetEnvironmentKey(kGoodKey);
    } else {
      WriteSettingsKey(kGoodKey);
    }

    log::Capture capture;
    Attribution attribution(dataDir.Path());
    const int64_t before = UnixSeconds();
    ASSERT_TRUE(attribution.Instance());
    attribution.Connect();
    // Each call adds its own line, and both have to carry the same fingerprint.
    attribution.Connect();
    const int64_t after = UnixSeconds();

    const std::vector<std::string> lines = ReadLines(RecordPath());
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
      const auto parsed = nlohmann::json::parse(line, nullptr, false);
      ASSERT_FALSE(parsed.is_discarded()) << line;
      ASSERT_TRUE(parsed["time"].is_number_integer());
      EXPECT_GE(parsed["time"].get<int64_t>(), before);
      EXPECT_LE(parsed["time"].get<int64_t>(), after);
      // Comparing the text and not the parsed values also fixes the order of the fields.
      EXPECT_EQ(WithoutTime(line), R"({"time":0,"key":")" + Attribution::Fingerprint(kGoodKey) +
                                       R"(","event":"connect"})");
    }
    EXPECT_FALSE(Leaks(lines, kGoodKey));
    EXPECT_FALSE(Leaks(capture.Lines(), kGoodKey));
  }
}

TEST_F(AttributionTest, ARefusedKeyTurnsAttributionOff) {
  Attribution attribution(dataDir.Path());
  ASSERT_TRUE(attribution.Instance({kGoodKey, "test"}));
  // The refusal has to undo the key accepted just before. If the old key stayed in use, Connect
  // would write a record under it.
  EXPECT_FALSE(attribution.Instance({"short", "test"}));
  attribution.Connect();
  EXPECT_FALSE(std::filesystem::exists(RecordPath()));
}

// Known results pin the hash down: changing it would give the same key another fingerprint, and
// new records could no longer be matched with earlier ones.
TEST(AttributionKeyForm, FingerprintIsTheStandardFnv1a64) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"", "cbf29ce484222325"},
      {"a", "af63dc4c8601ec8c"},
      {"foobar", "85944171f73967e8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Attribution::Fingerprint(c.text), c.expected);
  }
  // Records can tell these two keys apart only if their fingerprints differ.
  EXPECT_NE(Attribution::Fingerprint(kGoodKey), Attribution::Fingerprint(kOtherKey));
}

TEST(AttributionKeyForm, AcceptsOnlyThirtyTwoUpperCaseLettersOrDigits) {
  struct Case {
    std::string key;
    bool wellFormed;
  };
  const std::string good = kGoodKey;
  // The last three keys are 31 good characters and one bad one, so their length is right. The byte
  // 0xC3 is negative where char is signed, and must be refused there too. Thirty-two zeros pass,
  // as only the form is judged.
  const Case cases[] = {
      {good, true},
      {kOtherKey, true},
      {std::string(32, '0'), true},
      {"", false},
      {good.substr(0, 31), false},
      {good + "Q", false},
      {good.substr(0, 31) + "a", false},
      {good.substr(0, 31) + "_", false},
      {good.substr(0, 31) + "\xC3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Attribution::IsWellFormed(c.key), c.wellFormed);
  }
}

}  // namespace
}  // namespace platform

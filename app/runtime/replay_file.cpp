/*
 * Turns a recorded session into JSON lines and back. The writers give the start line (seed,
 * content fingerprint, scene, time step, store values and files), a line per event and an end
 * line; ParseReplay reads them in that order, through ReadStart for the first line and ReadAction
 * for the ones after it. Both read their fields with a LineReader, which keeps the first failure,
 * and ParseReplay adds the file name and line number to it. Keys and encodings are spelled out on
 * both sides, so a change to a writer needs the same change in its reader.
 */
#include "app/runtime/replay_file.h"

#include "app/runtime/game_app.h"
#include "platform/core/log.h"
#include "platform/storage/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>

namespace app {

namespace {

using platform::Json;

// ReadStart accepts this version and no other, and its messages spell the number out, so they
// change together with it.
constexpr int kVersion = 1;

Json Pair(platform::Vec2 v) {
  return Json::array({platform::FloatToJson(v.x), platform::FloatToJson(v.y)});
}

// A store float as the JSON it is recorded as: its shortest decimal, or where JSON has no number
// for it "inf", "-inf" or "nan:<its 32 bits in hex>", so that every float is played as it was.
Json StoreFloatJson(float value) {
  if (std::isfinite(value)) return platform::FloatToJson(value);
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The bits are kept because NaNs differ in them: 0x7fc00000 becomes "nan:7fc00000".
  return fmt::format("nan:{:08x}", std::bit_cast<uint32_t>(value));
}

// The float StoreFloatJson wrote, or nothing.
std::optional<float> StoreFloatFromJson(const Json& json) {
  if (json.is_number()) return platform::FloatFromJsonNumber(json.get<double>());
  if (!json.is_string()) return std::nullopt;
  const std::string& text = json.get_ref<const std::string&>();
  if (text == "inf") return std::numeric_limits<float>::infinity();
  if (text == "-inf") return -std::numeric_limits<float>::infinity();
  constexpr std::string_view kNan = "nan:";
  // Exactly 8 digits fill the 32 bits, so the shifts below lose none. Letters are accepted in
  // lower case, as {:08x} writes them.
  if (text.size() != kNan.size() + 8 || !text.starts_with(kNan)) return std::nullopt;
  uint32_t bits = 0;
  for (const char c : std::string_view(text).substr(kNan.size())) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    bits = bits << 4 | static_cast<uint32_t>(digit);
  }
  const float value = std::bit_cast<float>(bits);
  // Bits that are not a NaN are refused: "nan:3f800000" would otherwise pass as 1.0.
  if (!std::isnan(value)) return std::nullopt;
  return value;
}

constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and takes four digits of 6 bits from them; missing bytes count as
// zero and '=' fills the unused digits. "M" is 0x4D, the group 0x4D0000, its first digits 19 and
// 16, so the result is "TQ==".
std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    // Where char is signed, a byte above 0x7f would widen to a negative number and its set upper
    // bits would overwrite the bytes before it; the cast to unsigned char prevents that.
    for (size_t j = 0; j < 3; ++j)
      group = group << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    for (size_t j = 0; j < 4; ++j)
      out += j <= n ? kBase64Digits[(group >> (18 - 6 * j)) & 63] : '=';
  }
  return out;
}

// The bytes of base64 `text` (padded, no line breaks), or nothing when it is not that.
std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is looked for in the last group alone. An '=' in an earlier group is not among the
    // 64 digits and fails the lookup below.
    const size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // In "TQ=A" the third character is '=' and the fourth is not, so one '=' is counted, but in
    // the wrong place.
    if (padding == 1 && text[i + 2] == '=') return std::nullopt;
    uint32_t group = 0;
    for (size_t j = 0; j < 4; ++j) {
      const size_t digit = j < 4 - padding ? kBase64Digits.find(text[i + j]) : 0;
      if (digit == std::string_view::npos) return std::nullopt;
      group = group << 6 | static_cast<uint32_t>(digit);
    }
    // Each '=' takes one byte off the group's three: "TQ==" has two, so just 0x4D is written.
    for (size_t j = 0; j < 3 - padding; ++j)
      out += static_cast<char>((group >> (16 - 8 * j)) & 0xff);
  }
  return out;
}

// Whether JSON can hold `text` as a string as it is: whether it is valid UTF-8.
bool JsonHoldsAsText(const std::string& text) {
  // With the strict handler dump throws on invalid UTF-8; the text it gives otherwise is of no use
  // here.
  try {
    (void)Json(text).dump(-1, ' ', false, Json::error_handler_t::strict);
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

// A starting file as recorded: its text as a string when it is valid UTF-8, else its bytes as
// {"base64": "..."}; null when there was none.
Json FileJson(const std::optional<std::string>& bytes) {
  if (!bytes) return nullptr;
  if (JsonHoldsAsText(*bytes)) return *bytes;
  return Json{{"base64", Base64(*bytes)}};
}

// A whole JSON number that fits 32 bits, or nothing.
std::optional<int32_t> Int32FromJson(const Json& json) {
  constexpr int64_t kLeast = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  // Unsigned values are tested first, because a number above the int64_t range would wrap when
  // read as one: 18446744073709551615 would come out as -1 and pass.
  if (json.is_number_unsigned()) {
    if (json.get<uint64_t>() > static_cast<uint64_t>(kMost)) return std::nullopt;
  } else if (!json.is_number_integer() || json.get<int64_t>() < kLeast ||
             json.get<int64_t>() > kMost) {
    return std::nullopt;
  }
  return static_cast<int32_t>(json.get<int64_t>());
}

const char* TouchKey(platform::Input::EventKind kind) {
  switch (kind) {
    case platform::Input::EventKind::kPress:
      return "press";
    case platform::Input::EventKind::kMove:
      return "move";
    case platform::Input::EventKind::kRelease:
      return "release";
  }
  return "?";
}

// Reads one line's fields; the first failure is kept as "<field>: expected …, found …".
class LineReader {
 public:
  explicit LineReader(const Json& line) : line_(line) {}

  const std::string& Error() const { return error_; }
  bool Ok() const { return error_.empty(); }

  // `is` is the Json type test the value must pass. After a failure this returns null at once, so
  // a caller can go through its fields without stopping and still end up with the first error.
  const Json* Field(const char* key, bool (Json::*is)() const, const char* expected) {
    if (!Ok()) return nullptr;
    // Json's const operator[] requires the key to exist, so its presence is checked before the
    // lookup.
    if (!line_.contains(key)) {
      error_ = std::string(key) + ": expected " + expected + ", found nothing";
      return nullptr;
    }
    const Json& value = line_[key];
    if (!(value.*is)()) {
      error_ =
          std::string(key) + ": expected " + expected + ", found " + platform::DescribeJson(value);
      return nullptr;
    }
    return &value;
  }
  // Both bounds are included. A negative number or one written with a fraction, such as 60.0, is
  // not unsigned to the parser and fails as a wrong type.
  std::optional<uint64_t> Count(const char* key, uint64_t least, uint64_t most) {
    const Json* value = Field(key, &Json::is_number_unsigned, "a whole number");
    if (!value) return std::nullopt;
    if (value->get<uint64_t>() < least || value->get<uint64_t>() > most) {
      Fail(key, "a whole number from " + std::to_string(least) + " to " + std::to_string(most),
           *value);
      return std::nullopt;
    }
    return value->get<uint64_t>();
  }
  std::optional<float> Float(const char* key, const Json& value) {
    if (!value.is_number()) {
      Fail(key, "a number", value);
      return std::nullopt;
    }
    return platform::FloatFromJsonNumber(value.get<double>());
  }
  std::optional<platform::Vec2> Pair(const char* key, const char* expected) {
    const Json* value = Field(key, &Json::is_array, expected);
    if (!value) return std::nullopt;
    if (value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number()) {
      Fail(key, expected, *value);
      return std::nullopt;
    }
    return platform::Vec2(platform::FloatFromJsonNumber((*value)[0].get<double>()),
                          platform::FloatFromJsonNumber((*value)[1].get<double>()));
  }
  void Fail(const std::string& field, const std::string& expected, const Json& found) {
    if (Ok())
      error_ = field + ": expected " + expected + ", found " + platform::DescribeJson(found);
  }

 private:
  const Json& line_;
  std::string error_;
};

std::variant<ReplayStart, std::string> ReadStart(const Json& line) {
  LineReader read(line);
  ReplayStart start;
  if (const Json* version =
          read.Field("kelvarra-replay", &Json::is_number_integer, "the replay format's version, 1");
      version && version->get<int>() != kVersion) {
    read.Fail("kelvarra-replay", "the replay format's version, 1", *version);
  }
  if (auto seed = read.Count("seed", 0, UINT64_MAX)) start.seed = *seed;
  if (const Json* hash = read.Field("content", &Json::is_string, "the content's fingerprint")) {
    start.contentHash = hash->get<std::string>();
  }
  if (const Json* scene = read.Field("scene", &Json::is_string, "a scene name, or \"\"")) {
    start.scene = scene->get<std::string>();
  }
  if (const Json* dt = read.Field("dt", &Json::is_number, "seconds per frame")) {
    start.dt = *read.Float("dt", *dt);
    // Written as a negation so that a NaN would fail too. Zero is refused and 1 is accepted.
    if (!(start.dt > 0.0f && start.dt <= 1.0f)) read.Fail("dt", "seconds from 0 to 1", *dt);
  }
  if (auto every = read.Count("checkEvery", 1, kMaxFrames)) {
    start.checkEvery = static_cast<int>(*every);
  }
  if (const Json* prefs = read.Field("prefs", &Json::is_object, "an object of store values")) {
    for (const auto& [key, value] : prefs->items()) {
      platform::PrefsEntry entry;
      entry.key = key;
      // One member exactly, so that {"int": 1, "float": 1} is refused rather than read as
      // whichever is tested first.
      const bool one = value.is_object() && value.size() == 1;
      const std::optional<int32_t> whole =
          one && value.contains("int") ? Int32FromJson(value["int"]) : std::nullopt;
      const std::optional<float> real =
          one && value.contains("float") ? StoreFloatFromJson(value["float"]) : std::nullopt;
      if (whole) {
        entry.intValue = *whole;
      } else if (real) {
        entry.type = platform::PrefsType::Float;
        entry.floatValue = *real;
      } else {
        read.Fail("prefs." + platform::log::Echo(key),
                  "{\"int\": N} or {\"float\": X} (N a whole number from -2147483648 to "
                  "2147483647; X a number, \"inf\", \"-inf\" or \"nan:\" and 8 hex digits)",
                  value);
        break;
      }
      start.prefs.push_back(std::move(entry));
    }
  }
  if (const Json* files = read.Field("files", &Json::is_object, "an object of file texts")) {
    // Each name in kReplayFiles must be present, as null when there was no file. Other names in
    // the object are passed over without an error.
    for (const char* name : kReplayFiles) {
      const Json* file = files->contains(name) ? &(*files)[name] : nullptr;
      std::optional<std::string> bytes;
      if (file && file->is_string()) {
        bytes = file->get<std::string>();
      } else if (file && file->is_object() && file->size() == 1 && file->contains("base64") &&
                 (*file)["base64"].is_string()) {
        bytes = FromBase64((*file)["base64"].get_ref<const std::string&>());
      }
      if (!file || !(bytes || file->is_null())) {
        read.Fail(std::string("files.") + name,
                  "its text, {\"base64\": its bytes}, or null when there was none",
                  file ? *file : Json());
        break;
      }
      start.files[name] = std::move(bytes);
    }
  }
  if (!read.Ok()) return read.Error();
  return start;
}

// An event line's action, or the error; `end` is set for the end line.
std::variant<ReplayAction, std::string> ReadAction(const Json& line, bool& end) {
  LineReader read(line);
  end = false;
  const struct {
    const char* key;
    platform::Input::EventKind kind;
  } touches[] = {{"press", platform::Input::EventKind::kPress},
                 {"move", platform::Input::EventKind::kMove},
                 {"release", platform::Input::EventKind::kRelease}};
  // The first key found decides the action, in the order of these tests; a further action key on
  // the same line is not looked at.
  for (const auto& touch : touches) {
    if (!line.contains(touch.key)) continue;
    const auto at = read.Pair(touch.key, "[x, y] in screen pixels");
    if (!at) return read.Error();
    return ReplayTouch{touch.kind, *at};
  }
  if (line.contains("screen")) {
    const auto size = read.Pair("screen", "[width, height] in pixels");
    if (!size) return read.Error();
    return ReplayScreen{*size};
  }
  if (line.contains("app-pause")) {
    const Json* paused = read.Field("app-pause", &Json::is_boolean, "true or false");
    if (!paused) return read.Error();
    return ReplayAppPause{paused->get<bool>()};
  }
  if (line.contains("button")) {
    const Json* path = read.Field("button", &Json::is_string, "an object path");
    if (!path) return read.Error();
    return ReplayButton{path->get<std::string>()};
  }
  if (line.contains("call")) {
    const Json* call =
        read.Field("call", &Json::is_array, "[target, operation] or with an argument");
    if (!call) return read.Error();
    // The parts are tested before they are read, since get<std::string> throws on a value of
    // another type.
    const bool strings =
        std::all_of(call->begin(), call->end(), [](const Json& part) { return part.is_string(); });
    if (call->size() < 2 || call->size() > 3 || !strings) {
      read.Fail("call", "[target, operation] or [target, operation, argument], as text", *call);
      return read.Error();
    }
    ReplayCall result{(*call)[0].get<std::string>(), (*call)[1].get<std::string>(), std::nullopt};
    if (call->size() == 3) result.argument = (*call)[2].get<std::string>();
    return result;
  }
  if (line.contains("state")) {
    const Json* state = read.Field("state", &Json::is_string, "the state's fingerprint");
    if (!state) return read.Error();
    return ReplayCheck{state->get<std::string>()};
  }
  // The key alone marks the end, whatever its value. The empty check returned with it is a filler
  // that ParseReplay drops when `end` is set.
  if (line.contains("end")) {
    end = true;
    return ReplayCheck{};
  }
  return std::string(
      "expected one of press, move, release, screen, app-pause, button, call, state or end");
}

}  // namespace

// Without an end line the last event gives the frame; ParseReplay keeps the events in frame order,
// so the last one has the highest. With no events either, the result is 0.
uint64_t Replay::LastFrame() const {
  if (endFrame) return *endFrame;
  return events.empty() ? 0 : events.back().frame;
}

std::string ReplayStartLine(const ReplayStart& start) {
  Json line = Json::object();
  line["kelvarra-replay"] = kVersion;
  line["seed"] = start.seed;
  line["content"] = start.contentHash;
  line["scene"] = start.scene;
  line["dt"] = platform::FloatToJson(start.dt);
  line["checkEvery"] = start.checkEvery;
  Json prefs = Json::object();
  for (const platform::PrefsEntry& entry : start.prefs) {
    // The member name carries the type, since an int 1 and a float 1 could look alike as bare
    // numbers.
    prefs[entry.key] = entry.type == platform::PrefsType::Int
                           ? Json{{"int", entry.intValue}}
                           : Json{{"float", StoreFloatJson(entry.floatValue)}};
  }
  line["prefs"] = std::move(prefs);
  Json files = Json::object();
  // Names without a file are written as null, because ReadStart refuses a missing name.
  for (const char* name : kReplayFiles) {
    const auto found = start.files.find(name);
    files[name] = FileJson(found != start.files.end() ? found->second : std::nullopt);
  }
  line["files"] = std::move(files);
  return platform::WriteJson(line);
}

std::string ReplayEventLine(const ReplayEvent& event) {
  Json line = Json::object();
  line["frame"] = event.frame;
  std::visit(
      [&line](const auto& action) {
        using T = std::decay_t<decltype(action)>;
        // The closing else handles ReplayCheck; a new action type needs a branch of its own here
        // and a key in ReadAction.
        if constexpr (std::is_same_v<T, ReplayTouch>) {
          line[TouchKey(action.kind)] = Pair(action.at);
        } else if constexpr (std::is_same_v<T, ReplayScreen>) {
          line["screen"] = Pair(action.size);
        } else if constexpr (std::is_same_v<T, ReplayAppPause>) {
          line["app-pause"] = action.paused;
        } else if constexpr (std::is_same_v<T, ReplayButton>) {
          line["button"] = action.path;
        } else if constexpr (std::is_same_v<T, ReplayCall>) {
          // The argument becomes a third element when there is one, so a call without an argument
          // and a call with an empty one stay apart.
          Json call = Json::array({action.target, action.operation});
          if (action.argument) call.push_back(*action.argument);
          line["call"] = std::move(call);
        } else {
          line["state"] = action.state;
        }
      },
      event.action);
  return platform::WriteJson(line);
}

// The end frame may lie past the last event, so that quiet frames at the end count as part of the
// session.
std::string ReplayEndLine(uint64_t frame) {
  return platform::WriteJson(Json{{"frame", frame}, {"end", true}});
}

// Returns the replay or the first error as "name:line: what". Blank lines are skipped but still
// counted, so that the number matches the file.
std::variant<Replay, std::string> ParseReplay(std::string_view text, const std::string& name) {
  Replay replay;
  std::istringstream in{std::string(text)};
  int number = 0;
  auto failure = [&](const std::string& what) {
    return name + ":" + std::to_string(number) + ": " + what;
  };
  bool started = false;
  for (std::string lineText; std::getline(in, lineText);) {
    ++number;
    if (lineText.empty()) continue;
    if (replay.endFrame) return failure("nothing may follow the end line");
    Json line;
    // The parser quotes what it last read, which may be most of a huge line.
    if (auto error = platform::ParseJson(lineText, line))
      return failure(platform::log::Echo(*error));
    if (!line.is_object())
      return failure("expected a JSON object, found " + platform::DescribeJson(line));
    if (!started) {
      auto start = ReadStart(line);
      if (auto* error = std::get_if<std::string>(&start)) return failure(*error);
      replay.start = std::move(std::get<ReplayStart>(start));
      started = true;
      continue;
    }
    LineReader read(line);
    // Frames as far as --frames reaches: a later end would run for ever.
    const auto frame = read.Count("frame", 0, kMaxFrames);
    if (!frame) return failure(read.Error());
    // Events on the same frame keep their order in the file. After an event on frame 120 a line
    // for 120 is accepted and one for 119 refused. The test comes before the end line is
    // recognised, so the end cannot lie before the last event either.
    const uint64_t last = replay.events.empty() ? 0 : replay.events.back().frame;
    if (*frame < last) {
      return failure("frame: expected " + std::to_string(last) + " or later, found " +
                     std::to_string(*frame));
    }
    bool end = false;
    auto action = ReadAction(line, end);
    if (auto* error = std::get_if<std::string>(&action)) return failure(*error);
    if (end) {
      replay.endFrame = *frame;
    } else {
      replay.events.push_back({*frame, std::move(std::get<ReplayAction>(action))});
    }
  }
  if (!started) {
    number = 1;
    return failure("expected the replay's start line, found an empty file");
  }
  return replay;
}

}  // namespace app

#include "app/runtime/replay_file.h"

#include "app/runtime/game_app.h"

#include "platform/storage/json.h"

#include <algorithm>
#include <sstream>
#include <type_traits>

namespace app {

namespace {

using platform::Json;

constexpr int kVersion = 1;

Json Pair(platform::Vec2 v) {
  return Json::array({platform::FloatToJson(v.x), platform::FloatToJson(v.y)});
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

  const Json* Field(const char* key, bool (Json::*is)() const, const char* expected) {
    if (!Ok()) return nullptr;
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
    if (!(start.dt > 0.0f && start.dt <= 1.0f)) read.Fail("dt", "seconds from 0 to 1", *dt);
  }
  if (auto every = read.Count("checkEvery", 1, kMaxFrames)) {
    start.checkEvery = static_cast<int>(*every);
  }
  if (const Json* prefs = read.Field("prefs", &Json::is_object, "an object of store values")) {
    for (const auto& [key, value] : prefs->items()) {
      platform::PrefsEntry entry;
      entry.key = key;
      if (value.is_object() && value.size() == 1 && value.contains("int") &&
          value["int"].is_number_integer()) {
        entry.intValue = value["int"].get<int32_t>();
      } else if (value.is_object() && value.size() == 1 && value.contains("float") &&
                 value["float"].is_number()) {
        entry.type = platform::PrefsType::Float;
        entry.floatValue = platform::FloatFromJsonNumber(value["float"].get<double>());
      } else {
        read.Fail("prefs." + key, "{\"int\": N} or {\"float\": X}", value);
        break;
      }
      start.prefs.push_back(std::move(entry));
    }
  }
  if (const Json* files = read.Field("files", &Json::is_object, "an object of file texts")) {
    for (const char* name : kReplayFiles) {
      const Json* file = files->contains(name) ? &(*files)[name] : nullptr;
      if (!file || !(file->is_string() || file->is_null())) {
        read.Fail(std::string("files.") + name, "its text, or null when there was none",
                  file ? *file : Json());
        break;
      }
      start.files[name] =
          file->is_null() ? std::nullopt : std::optional<std::string>(file->get<std::string>());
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
  if (line.contains("end")) {
    end = true;
    return ReplayCheck{};
  }
  return std::string(
      "expected one of press, move, release, screen, app-pause, button, call, state or end");
}

}  // namespace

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
    prefs[entry.key] = entry.type == platform::PrefsType::Int
                           ? Json{{"int", entry.intValue}}
                           : Json{{"float", platform::FloatToJson(entry.floatValue)}};
  }
  line["prefs"] = std::move(prefs);
  Json files = Json::object();
  for (const char* name : kReplayFiles) {
    const auto found = start.files.find(name);
    files[name] = found != start.files.end() && found->second ? Json(*found->second) : Json();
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
        if constexpr (std::is_same_v<T, ReplayTouch>) {
          line[TouchKey(action.kind)] = Pair(action.at);
        } else if constexpr (std::is_same_v<T, ReplayScreen>) {
          line["screen"] = Pair(action.size);
        } else if constexpr (std::is_same_v<T, ReplayAppPause>) {
          line["app-pause"] = action.paused;
        } else if constexpr (std::is_same_v<T, ReplayButton>) {
          line["button"] = action.path;
        } else if constexpr (std::is_same_v<T, ReplayCall>) {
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

std::string ReplayEndLine(uint64_t frame) {
  return platform::WriteJson(Json{{"frame", frame}, {"end", true}});
}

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
    if (auto error = platform::ParseJson(lineText, line)) return failure(*error);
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

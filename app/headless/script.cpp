#include "app/headless/script.h"

#include "platform/core/log.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <type_traits>

namespace app {

namespace {

using platform::log::Echo;

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

template <class T>
std::optional<T> Number(const std::string& word) {
  T value{};
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  // "inf" and "nan" parse as numbers, but no count of seconds or position can be one: an
  // infinite wait would step for ever.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Parses one line's words into a command, or returns what was expected.
std::variant<Command, std::string> ParseWords(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  const size_t args = w.size() - 1;
  auto floats = [&](size_t count,
                    const char* usage) -> std::variant<std::vector<float>, std::string> {
    if (args != count) return std::string(verb + ": expected " + usage);
    std::vector<float> values;
    for (size_t i = 1; i <= count; ++i) {
      auto value = Number<float>(w[i]);
      if (!value) return verb + ": expected " + usage + ", found \"" + Echo(w[i]) + "\"";
      values.push_back(*value);
    }
    return values;
  };

  if (verb == "frames") {
    auto n = args == 1 ? Number<int>(w[1]) : std::nullopt;
    if (!n || *n < 0) return std::string("frames: expected a whole number of frames N >= 0");
    return FramesCommand{*n};
  }
  if (verb == "seconds") {
    auto s = args == 1 ? Number<double>(w[1]) : std::nullopt;
    if (!s || *s < 0) return std::string("seconds: expected a number of seconds S >= 0");
    return SecondsCommand{*s};
  }
  if (verb == "tap") {
    auto v = floats(2, "two numbers X Y (screen pixels)");
    if (auto* error = std::get_if<std::string>(&v)) return *error;
    auto& f = std::get<std::vector<float>>(v);
    return TapCommand{{f[0], f[1]}};
  }
  if (verb == "tap-world") {
    auto v = floats(3, "three numbers X Y Z (a world position)");
    if (auto* error = std::get_if<std::string>(&v)) return *error;
    auto& f = std::get<std::vector<float>>(v);
    return TapWorldCommand{{f[0], f[1], f[2]}};
  }
  if (verb == "drag") {
    constexpr const char* kUsage = "X1 Y1 X2 Y2 FRAMES";
    if (args != 5) return std::string("drag: expected ") + kUsage;
    float f[4];
    for (size_t i = 0; i < 4; ++i) {
      auto value = Number<float>(w[i + 1]);
      if (!value)
        return std::string("drag: expected ") + kUsage + ", found \"" + Echo(w[i + 1]) + "\"";
      f[i] = *value;
    }
    auto frames = Number<int>(w[5]);
    if (!frames || *frames < 1) {
      return "drag: expected a whole number of FRAMES >= 1, found \"" + Echo(w[5]) + "\"";
    }
    return DragCommand{{f[0], f[1]}, {f[2], f[3]}, *frames};
  }
  if (verb == "drag-world" || verb == "hold-world") {
    constexpr const char* kUsage = "X1 Y1 Z1 X2 Y2 Z2 FRAMES (two world positions)";
    if (args != 7) return verb + ": expected " + kUsage;
    float f[6];
    for (size_t i = 0; i < 6; ++i) {
      auto value = Number<float>(w[i + 1]);
      if (!value) return verb + ": expected " + kUsage + ", found \"" + Echo(w[i + 1]) + "\"";
      f[i] = *value;
    }
    auto frames = Number<int>(w[7]);
    if (!frames || *frames < 1) {
      return verb + ": expected a whole number of FRAMES >= 1, found \"" + Echo(w[7]) + "\"";
    }
    return DragWorldCommand{{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, *frames, verb == "drag-world"};
  }
  if (verb == "release") {
    if (args != 0) return std::string("release: expected no arguments");
    return ReleaseCommand{};
  }
  if (verb == "press") {
    if (args != 1) return std::string("press: expected the object path of a button");
    return PressCommand{w[1]};
  }
  if (verb == "call") {
    if (args < 2 || args > 3) {
      return std::string("call: expected TARGET OPERATION [ARG]");
    }
    CallCommand call{w[1], w[2], std::nullopt};
    if (args == 3) call.argument = w[3];
    return call;
  }
  if (verb == "app-pause" || verb == "app-resume" || verb == "quit") {
    if (args != 0) return verb + ": expected no arguments";
    if (verb == "quit") return QuitCommand{};
    return AppPauseCommand{verb == "app-pause"};
  }
  if (verb == "dump") {
    if (args != 1) return std::string("dump: expected a file name");
    return DumpCommand{w[1]};
  }
  return "unknown command \"" + Echo(verb) +
         "\"; expected frames, seconds, tap, tap-world, drag, drag-world, hold-world, release, "
         "press, call, app-pause, app-resume, quit or dump";
}

}  // namespace

std::variant<Script, std::string> ParseScript(const std::string& text, const std::string& name) {
  Script script;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto words = Words(line);
    if (words.empty()) continue;
    auto parsed = ParseWords(words);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      return name + ":" + std::to_string(number) + ": " + *error;
    }
    script.lines.push_back({number, std::get<Command>(parsed)});
  }
  return script;
}

}  // namespace app

#include "app/headless/script.h"

#include "platform/core/log.h"

#include <charconv>
#include <cmath>
#include <span>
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

// The whole word must be a number: from_chars reads 12 from "12x" but stops at the x, so `ptr` is
// not `end` and the result is empty. A value too large for T, such as 3000000000 for a 32-bit int,
// fails through `ec`.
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

using Parsed = std::variant<Command, std::string>;

// One line's words as its verb's parser reads them, and the messages it answers with.
struct Line {
  const std::vector<std::string>& words;  // the verb first
  const char* usage;                      // the verb's

  const std::string& Argument(size_t index) const { return words[index + 1]; }
  size_t Arguments() const { return words.size() - 1; }
  // "<verb>: expected <what>"; the usage unless told.
  std::string Expected(const char* what) const { return words[0] + ": expected " + what; }
  std::string Expected() const { return Expected(usage); }
  // The same, followed by the argument at `index` that is not what was expected.
  std::string Found(const char* what, size_t index) const {
    return Expected(what) + ", found \"" + Echo(Argument(index)) + "\"";
  }
  std::string Found(size_t index) const { return Found(usage, index); }
};

// A verb: its name, the shape of its arguments (how many, and what the message for a wrong line
// says was expected) and the parser that builds its command from a line of that many.
struct Verb {
  const char* name;
  size_t minArguments;
  size_t maxArguments;
  const char* usage;
  Parsed (*parse)(const Line& line);
};

// Reads the first arguments into `values`; on one that is not a number, returns the message.
std::optional<std::string> Floats(const Line& line, std::span<float> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const auto value = Number<float>(line.Argument(i));
    if (!value) return line.Found(i);
    values[i] = *value;
  }
  return std::nullopt;
}

// Reads the argument at `index` into `frames`, a count of at least 1; else returns the message.
std::optional<std::string> DragFrames(const Line& line, size_t index, int& frames) {
  const auto value = Number<int>(line.Argument(index));
  if (!value || *value < 1) return line.Found("a whole number of FRAMES >= 1", index);
  frames = *value;
  return std::nullopt;
}

Parsed ParseFrames(const Line& line) {
  const auto n = Number<int>(line.Argument(0));
  if (!n || *n < 0) return line.Expected();
  return FramesCommand{*n};
}

Parsed ParseSeconds(const Line& line) {
  const auto s = Number<double>(line.Argument(0));
  if (!s || *s < 0) return line.Expected();
  return SecondsCommand{*s};
}

Parsed ParseTap(const Line& line) {
  float f[2];
  if (auto error = Floats(line, f)) return *error;
  return TapCommand{{f[0], f[1]}};
}

Parsed ParseTapWorld(const Line& line) {
  float f[3];
  if (auto error = Floats(line, f)) return *error;
  return TapWorldCommand{{f[0], f[1], f[2]}};
}

Parsed ParseDrag(const Line& line) {
  float f[4];
  int frames = 0;
  if (auto error = Floats(line, f)) return *error;
  if (auto error = DragFrames(line, 4, frames)) return *error;
  return DragCommand{{f[0], f[1]}, {f[2], f[3]}, frames};
}

Parsed ParseWorldDrag(const Line& line, bool release) {
  float f[6];
  int frames = 0;
  if (auto error = Floats(line, f)) return *error;
  if (auto error = DragFrames(line, 6, frames)) return *error;
  return DragWorldCommand{{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, frames, release};
}

Parsed ParseCall(const Line& line) {
  CallCommand call{line.Argument(0), line.Argument(1), std::nullopt};
  if (line.Arguments() == 3) call.argument = line.Argument(2);
  return call;
}

constexpr const char* kWorldDragUsage = "X1 Y1 Z1 X2 Y2 Z2 FRAMES (two world positions)";

// Every verb a script knows, in the order the unknown-verb message lists them.
constexpr Verb kVerbs[] = {
    {"frames", 1, 1, "a whole number of frames N >= 0", ParseFrames},
    {"seconds", 1, 1, "a number of seconds S >= 0", ParseSeconds},
    {"tap", 2, 2, "two numbers X Y (screen pixels)", ParseTap},
    {"tap-world", 3, 3, "three numbers X Y Z (a world position)", ParseTapWorld},
    {"drag", 5, 5, "X1 Y1 X2 Y2 FRAMES", ParseDrag},
    {"drag-world", 7, 7, kWorldDragUsage,
     [](const Line& line) { return ParseWorldDrag(line, true); }},
    {"hold-world", 7, 7, kWorldDragUsage,
     [](const Line& line) { return ParseWorldDrag(line, false); }},
    {"release", 0, 0, "no arguments", [](const Line&) -> Parsed { return ReleaseCommand{}; }},
    {"press", 1, 1, "the object path of a button",
     [](const Line& line) -> Parsed { return PressCommand{line.Argument(0)}; }},
    {"call", 2, 3, "TARGET OPERATION [ARG]", ParseCall},
    {"app-pause", 0, 0, "no arguments",
     [](const Line&) -> Parsed { return AppPauseCommand{true}; }},
    {"app-resume", 0, 0, "no arguments",
     [](const Line&) -> Parsed { return AppPauseCommand{false}; }},
    {"quit", 0, 0, "no arguments", [](const Line&) -> Parsed { return QuitCommand{}; }},
    {"dump", 1, 1, "a file name",
     [](const Line& line) -> Parsed { return DumpCommand{line.Argument(0)}; }},
};

// "frames, seconds, ... quit or dump".
std::string VerbNames() {
  std::string names;
  for (size_t i = 0; i < std::size(kVerbs); ++i) {
    if (i > 0) names += i + 1 == std::size(kVerbs) ? " or " : ", ";
    names += kVerbs[i].name;
  }
  return names;
}

// Parses one line's words into a command, or returns what was expected.
Parsed ParseWords(const std::vector<std::string>& words) {
  for (const Verb& verb : kVerbs) {
    if (words[0] != verb.name) continue;
    const Line line{words, verb.usage};
    if (line.Arguments() < verb.minArguments || line.Arguments() > verb.maxArguments) {
      return line.Expected();
    }
    return verb.parse(line);
  }
  return "unknown command \"" + Echo(words[0]) + "\"; expected " + VerbNames();
}

}  // namespace

std::variant<Script, std::string> ParseScript(const std::string& text, const std::string& name) {
  Script script;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counts blank and comment lines too, so that messages name the line an editor shows: a
    // command after two comment lines is number 3.
    ++number;
    // A '#' cuts the line wherever it stands, even inside a path or file name.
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
